// Image files: BMP decoding of every depth, refusal of malformed files, PNG round trips,
// loading by device path, pictures kept while their files stay as they were, and icons
// drawn through their alpha.
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>
#include <vector>

#include "platform/gdi/tests/screen.h"
#include "platform/system/device_path.h"

using gditest::Screen;
namespace gdi = platform::gdi;

namespace {

void Put16(std::vector<uint8_t>* b, uint32_t v) { b->push_back(uint8_t(v)); b->push_back(uint8_t(v >> 8)); }
void Put32(std::vector<uint8_t>* b, uint32_t v) { Put16(b, v & 0xFFFF); Put16(b, v >> 16); }

// A BMP file: rows given top to bottom as packed 0x00RRGGBB (bpp > 8) or palette indices.
std::vector<uint8_t> MakeBmp(int w, int h, int bpp, bool topDown, const std::vector<uint32_t>& palette,
                             const std::vector<uint32_t>& pixels, bool fileHeader = true, bool iconMask = false) {
  size_t stride = ((size_t(w) * bpp + 31) / 32) * 4;
  std::vector<uint8_t> rows(stride * size_t(h), 0);
  for (int y = 0; y < h; ++y) {
    uint8_t* row = &rows[size_t(topDown ? y : h - 1 - y) * stride];
    for (int x = 0; x < w; ++x) {
      uint32_t v = pixels[size_t(y * w + x)];
      if (bpp <= 8) {
        int per = 8 / bpp;
        row[x / per] |= uint8_t(v << (8 - bpp * (x % per + 1)));
      } else {
        for (int k = 0; k < bpp / 8; ++k) row[size_t(x) * size_t(bpp / 8) + size_t(k)] = uint8_t(v >> (8 * k));
      }
    }
  }
  std::vector<uint8_t> b;
  uint32_t offBits = 14 + 40 + uint32_t(palette.size()) * 4;
  if (fileHeader) {
    b.push_back('B'); b.push_back('M');
    Put32(&b, offBits + uint32_t(rows.size()));
    Put32(&b, 0);
    Put32(&b, offBits);
  }
  Put32(&b, 40);
  Put32(&b, uint32_t(w));
  Put32(&b, uint32_t(topDown ? -h : h) * (iconMask ? 2 : 1));
  Put16(&b, 1);
  Put16(&b, uint32_t(bpp));
  for (int i = 0; i < 4; ++i) Put32(&b, 0);  // compression, image size, resolution
  Put32(&b, uint32_t(palette.size()));
  Put32(&b, 0);
  for (uint32_t c : palette) Put32(&b, c);
  b.insert(b.end(), rows.begin(), rows.end());
  return b;
}

std::vector<uint32_t> Pixels(HBITMAP b) { return gdi::BitmapSurface(b)->pixels; }

// A temporary directory removed at the end of the test.
struct TempDir {
  std::string path;
  TempDir() {
    const char* base = getenv("TMPDIR");
    std::string templ = std::string(base && *base ? base : "/tmp") + "/gdi_test.XXXXXX";
    path = mkdtemp(templ.data());
  }
  ~TempDir() { std::filesystem::remove_all(path); }
};

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

TEST(Bmp, DecodesEachDepthAndRowOrder) {
  const std::vector<uint32_t> palette = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF};
  const std::vector<uint32_t> indices = {0, 1, 2, 3, 2, 1};           // 3 x 2
  const std::vector<uint32_t> colours = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF, 0x00FF00, 0xFF0000};
  const std::vector<uint32_t> twoTone = {0, 1, 1, 1, 0, 0};
  struct Case { const char* name; int bpp; bool topDown; std::vector<uint32_t> palette, data, expect; } cases[] = {
      {"8-bit bottom-up", 8, false, palette, indices, colours},
      {"8-bit top-down", 8, true, palette, indices, colours},
      {"4-bit", 4, false, palette, indices, colours},
      {"1-bit", 1, false, {0xFFFFFF, 0x123456}, twoTone, {0xFFFFFF, 0x123456, 0x123456, 0x123456, 0xFFFFFF, 0xFFFFFF}},
      {"24-bit bottom-up", 24, false, {}, colours, colours},
      {"24-bit top-down", 24, true, {}, colours, colours},
      {"32-bit", 32, false, {}, colours, colours},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> file = MakeBmp(3, 2, c.bpp, c.topDown, c.palette, c.data);
    HBITMAP b = gdi::CreateBitmapFromFileBytes(file.data(), file.size());
    ASSERT_NE(b, nullptr) << c.name;
    BITMAP bm{};
    GetObject(b, sizeof bm, &bm);
    EXPECT_EQ(bm.bmWidth, 3) << c.name;
    EXPECT_EQ(bm.bmHeight, 2) << c.name;
    EXPECT_EQ(Pixels(b), c.expect) << c.name;
    DeleteObject(b);
  }
}

TEST(Bmp, PaletteIndexBeyondThePaletteIsBlack) {
  std::vector<uint8_t> file = MakeBmp(2, 1, 8, false, {0xFFFFFF}, {0, 200});
  HBITMAP b = gdi::CreateBitmapFromFileBytes(file.data(), file.size());
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(Pixels(b), (std::vector<uint32_t>{0xFFFFFF, 0}));
  DeleteObject(b);
}

TEST(Bmp, RefusesMalformedFiles) {
  const std::vector<uint8_t> good = MakeBmp(3, 2, 8, false, {0, 0xFFFFFF}, {0, 1, 0, 1, 0, 1});
  ASSERT_NE(good.size(), 0u);
  for (size_t n = 0; n < good.size(); ++n) {
    EXPECT_EQ(gdi::CreateBitmapFromFileBytes(good.data(), n), nullptr) << "cut at " << n;
  }
  auto with = [&](size_t at, uint32_t v, int bytes) {
    std::vector<uint8_t> f = good;
    for (int i = 0; i < bytes; ++i) f[at + size_t(i)] = uint8_t(v >> (8 * i));
    return f;
  };
  struct Case { const char* name; std::vector<uint8_t> file; } cases[] = {
      {"not BM", with(0, 'X', 1)},
      {"zero width", with(18, 0, 4)},
      {"negative width", with(18, uint32_t(-3), 4)},
      {"huge width", with(18, 1000000, 4)},
      {"huge both", with(18, 8000, 4)},  // 8000 x 2 fits the limits but not the file
      {"zero height", with(22, 0, 4)},
      {"most negative height", with(22, 0x80000000u, 4)},
      {"seven bits", with(28, 7, 2)},
      {"run-length", with(30, 1, 4)},
      {"pixels past the end", with(10, 0xFFFFFF00u, 4)},
      {"pixels start inside the header", with(10, 2, 4)},
      {"palette past the end", with(46, 256, 4)},
      {"header bigger than the file", with(14, 0x7FFFFFFF, 4)},
      {"header too small", with(14, 20, 4)},
  };
  for (const Case& c : cases) {
    HBITMAP b = gdi::CreateBitmapFromFileBytes(c.file.data(), c.file.size());
    EXPECT_EQ(b, nullptr) << c.name;
    if (b) DeleteObject(b);
  }
  EXPECT_EQ(gdi::CreateBitmapFromFileBytes(nullptr, 100), nullptr);
}

TEST(Png, RoundTripsThroughWritePng) {
  TempDir dir;
  Screen s(5, 3);
  SetPixel(s.dc, 1, 1, RGB(10, 20, 30));
  SetPixel(s.dc, 4, 2, RGB(255, 0, 128));
  std::string path = dir.path + "/frame.png";
  ASSERT_TRUE(gdi::WritePng(s.surface, path.c_str()));
  std::vector<uint8_t> bytes = ReadFile(path);
  HBITMAP b = gdi::CreateBitmapFromFileBytes(bytes.data(), bytes.size());
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(Pixels(b), s.surface.pixels);
  DeleteObject(b);
  ASSERT_TRUE(gdi::WritePng(s.surface, RECT{1, 1, 3, 3}, path.c_str()));
  bytes = ReadFile(path);
  b = gdi::CreateBitmapFromFileBytes(bytes.data(), bytes.size());
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(gdi::BitmapSurface(b)->width, 2);
  EXPECT_EQ(gdi::BitmapSurface(b)->At(0, 0), 0x000A141Eu);
  DeleteObject(b);
  bytes.resize(bytes.size() / 2);
  EXPECT_EQ(gdi::CreateBitmapFromFileBytes(bytes.data(), bytes.size()), nullptr);
}

TEST(Files, LoadByDevicePath) {
  TempDir dir;
  std::string oldRoot = platform::device::Root();
  platform::device::SetRoot(dir.path);
  WriteFile(dir.path + "/Program Files/Tarvo/Wendaro/clock1_small.bmp",
            MakeBmp(2, 2, 24, false, {}, {0, 0xFF0000, 0, 0}));
  HBITMAP b = SHLoadDIBitmap(u"\\Program Files\\Tarvo\\Wendaro\\clock1_small.bmp");
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(gdi::BitmapSurface(b)->At(1, 0), 0x00FF0000u);
  DeleteObject(b);
  EXPECT_EQ(SHLoadDIBitmap(u"\\Program Files\\Tarvo\\Wendaro\\missing.bmp"), nullptr);
  EXPECT_EQ(SHLoadDIBitmap(u"\\..\\outside.bmp"), nullptr);
  EXPECT_EQ(SHLoadDIBitmap(nullptr), nullptr);
  HANDLE icon = gdi::LoadImageFile(u"\\Program Files\\Tarvo\\Wendaro\\clock1_small.bmp", IMAGE_ICON, 4, 4);
  ASSERT_NE(icon, nullptr);
  EXPECT_TRUE(DestroyIcon(static_cast<HICON>(icon)));
  platform::device::SetRoot(oldRoot);
}

// Pages load their pictures at every paint. A file left as it was gives the same picture,
// each load a bitmap of its own; a file written over, even with a picture of the same
// size, or replaced, or removed, or the whole device root made again, is seen at the next load.
TEST(Files, APictureFollowsItsFile) {
  TempDir dir;
  std::string oldRoot = platform::device::Root();
  platform::device::SetRoot(dir.path);
  const std::string path = dir.path + "/Program Files/Tarvo/Wendaro/clock1_big.bmp";
  const WCHAR* device = u"\\Program Files\\Tarvo\\Wendaro\\clock1_big.bmp";
  const std::vector<uint32_t> red(4, 0xFF0000), blue(4, 0x0000FF), green(4, 0x00FF00);
  WriteFile(path, MakeBmp(2, 2, 24, false, {}, red));
  std::this_thread::sleep_for(std::chrono::milliseconds(2100));  // settled: kept once read
  HBITMAP first = SHLoadDIBitmap(device);
  HBITMAP second = SHLoadDIBitmap(device);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(first, second);
  EXPECT_EQ(Pixels(first), red);
  DeleteObject(first);
  EXPECT_EQ(Pixels(second), red) << "a bitmap outlives another made from the same file";
  DeleteObject(second);

  struct Change { const char* name; std::function<void()> make; const std::vector<uint32_t>* expect; } changes[] = {
      {"the device root made again", [&] {
         std::filesystem::remove_all(dir.path);
         WriteFile(path, MakeBmp(2, 2, 24, false, {}, green));
       }, &green},
      {"written over in place", [&] { WriteFile(path, MakeBmp(2, 2, 24, false, {}, blue)); }, &blue},
      {"replaced", [&] {
         WriteFile(path + ".new", MakeBmp(2, 2, 24, false, {}, green));
         std::filesystem::rename(path + ".new", path);
       }, &green},
      {"written over again at once", [&] { WriteFile(path, MakeBmp(2, 2, 24, false, {}, red)); }, &red},
  };
  for (const Change& change : changes) {
    change.make();
    HBITMAP b = SHLoadDIBitmap(device);
    ASSERT_NE(b, nullptr) << change.name;
    EXPECT_EQ(Pixels(b), *change.expect) << change.name;
    DeleteObject(b);
  }
  // A picture kept from its file is no way past the checks of opening it.
  WriteFile(dir.path + "/outside.bmp", MakeBmp(2, 2, 24, false, {}, red));
  std::filesystem::remove(path);
  std::filesystem::create_symlink(dir.path + "/outside.bmp", path);
  EXPECT_EQ(SHLoadDIBitmap(device), nullptr) << "a link out of the root";
  std::filesystem::remove(path);
  ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
  EXPECT_EQ(SHLoadDIBitmap(device), nullptr) << "a FIFO";
  std::filesystem::remove(path);
  EXPECT_EQ(SHLoadDIBitmap(device), nullptr) << "removed";
  platform::device::SetRoot(oldRoot);
}

// A kept picture's bitmaps are each the page's own: drawing into one, or writing through
// the bits GetObject gives, changes neither the others nor the picture the next load gives.
TEST(Files, DrawingIntoALoadedPictureChangesOnlyThatBitmap) {
  TempDir dir;
  std::string oldRoot = platform::device::Root();
  platform::device::SetRoot(dir.path);
  const WCHAR* device = u"\\Program Files\\Tarvo\\Wendaro\\clock2_big.bmp";
  WriteFile(dir.path + "/Program Files/Tarvo/Wendaro/clock2_big.bmp", MakeBmp(2, 2, 24, false, {}, std::vector<uint32_t>(4, 0xFF0000)));
  std::this_thread::sleep_for(std::chrono::milliseconds(2100));  // settled: kept once read
  DeleteObject(SHLoadDIBitmap(device));
  auto corner = [](HBITMAP b) {
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, b);
    const COLORREF c = GetPixel(dc, 0, 0);
    SelectObject(dc, old);
    DeleteDC(dc);
    return c;
  };
  const COLORREF red = RGB(0xFF, 0, 0);

  HBITMAP drawn = SHLoadDIBitmap(device);
  HBITMAP other = SHLoadDIBitmap(device);
  ASSERT_NE(drawn, nullptr);
  ASSERT_NE(other, nullptr);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, drawn);
  RECT all{0, 0, 2, 2};
  FillRect(dc, &all, HBRUSH(GetStockObject(BLACK_BRUSH)));
  EXPECT_EQ(GetPixel(dc, 0, 0), RGB(0, 0, 0));
  SelectObject(dc, old);
  DeleteDC(dc);
  EXPECT_EQ(corner(other), red);
  DeleteObject(drawn);
  DeleteObject(other);

  HBITMAP written = SHLoadDIBitmap(device);
  BITMAP info{};
  ASSERT_EQ(GetObject(written, sizeof info, &info), int(sizeof info));
  static_cast<uint32_t*>(info.bmBits)[0] = 0x0000FF;
  EXPECT_EQ(corner(written), RGB(0, 0, 0xFF));
  DeleteObject(written);

  HBITMAP fresh = SHLoadDIBitmap(device);
  EXPECT_EQ(corner(fresh), red);
  DeleteObject(fresh);
  platform::device::SetRoot(oldRoot);
}

TEST(Files, FifosLinksAndHugeFilesAreNotPictures) {
  TempDir dir;
  std::string oldRoot = platform::device::Root();
  platform::device::SetRoot(dir.path + "/root");
  const std::string program = dir.path + "/root/Program Files/Tarvo/Wendaro";
  WriteFile(dir.path + "/outside.bmp", MakeBmp(2, 2, 24, false, {}, {0, 0xFF0000, 0, 0}));
  WriteFile(program + "/clock1_small.bmp", MakeBmp(2, 2, 24, false, {}, {0, 0xFF0000, 0, 0}));
  // A FIFO: an open that waited for its writer would hang this test.
  ASSERT_EQ(mkfifo((program + "/worldmap.bmp").c_str(), 0600), 0);
  EXPECT_EQ(SHLoadDIBitmap(u"\\Program Files\\Tarvo\\Wendaro\\worldmap.bmp"), nullptr);
  // A link out of the root.
  std::filesystem::create_symlink(dir.path + "/outside.bmp", program + "/clock2_small.bmp");
  EXPECT_EQ(SHLoadDIBitmap(u"\\Program Files\\Tarvo\\Wendaro\\clock2_small.bmp"), nullptr);
  // A well-formed picture far larger than any of ours (sparse on the disk): refused unread.
  std::vector<uint8_t> huge = MakeBmp(2, 2, 32, false, {}, {0, 0, 0, 0});
  huge[18] = 0x00, huge[19] = 0x08;  // 2048 wide
  huge[22] = 0x00, huge[23] = 0x10;  // 4096 high: 32 MiB of pixels
  WriteFile(program + "/clock3_small.bmp", huge);
  std::filesystem::resize_file(program + "/clock3_small.bmp", 54 + (32u << 20));
  EXPECT_EQ(SHLoadDIBitmap(u"\\Program Files\\Tarvo\\Wendaro\\clock3_small.bmp"), nullptr);
  // What stays a picture.
  HBITMAP b = SHLoadDIBitmap(u"\\Program Files\\Tarvo\\Wendaro\\clock1_small.bmp");
  EXPECT_NE(b, nullptr);
  DeleteObject(b);
  platform::device::SetRoot(oldRoot);
}

// At 192 dpi a picture comes from its "@2x" file, drawn for twice the resolution; without
// one it is the picture itself, every pixel repeated, so that a copy at twice the size
// still shows it whole. At 96 dpi the "@2x" file is left alone.
TEST(Files, At192DpiPicturesComeAtTwiceTheSize) {
  TempDir dir;
  std::string oldRoot = platform::device::Root();
  platform::device::SetRoot(dir.path);
  const std::string program = dir.path + "/Program Files/Tarvo/Wendaro/";
  WriteFile(program + "face.bmp", MakeBmp(2, 1, 24, false, {}, {0xFF0000, 0x00FF00}));
  WriteFile(program + "face@2x.bmp", MakeBmp(4, 2, 24, false, {}, {1, 2, 3, 4, 5, 6, 7, 8}));
  WriteFile(program + "map.bmp", MakeBmp(2, 1, 24, false, {}, {0xFF0000, 0x00FF00}));
  struct Case { int dpi; const char16_t* path; int width; uint32_t topRight; } cases[] = {
      {96, u"\\Program Files\\Tarvo\\Wendaro\\face.bmp", 2, 0x00FF00},
      {192, u"\\Program Files\\Tarvo\\Wendaro\\face.bmp", 4, 4},
      {192, u"\\Program Files\\Tarvo\\Wendaro\\map.bmp", 4, 0x00FF00},
  };
  for (const Case& c : cases) {
    gdi::SetDisplayMetrics(240, 320, c.dpi);
    HBITMAP b = SHLoadDIBitmap(c.path);
    ASSERT_NE(b, nullptr) << c.dpi;
    EXPECT_EQ(gdi::BitmapSurface(b)->width, c.width) << c.dpi;
    EXPECT_EQ(gdi::BitmapSurface(b)->At(c.width - 1, 0), c.topRight) << c.dpi;
    DeleteObject(b);
  }
  gdi::SetDisplayMetrics(240, 320, 96);
  platform::device::SetRoot(oldRoot);
}

TEST(Icons, BlendThroughAlphaAndMask) {
  // 32-bit bitmap with alpha: opaque red, half-transparent red, clear.
  std::vector<uint8_t> file = MakeBmp(3, 1, 32, false, {}, {0xFFFF0000, 0x80FF0000, 0x00FF0000});
  HICON icon = gdi::CreateIconFromFileBytes(file.data(), file.size(), 0, 0);
  ASSERT_NE(icon, nullptr);
  Screen s(8, 8);
  EXPECT_TRUE(DrawIcon(s.dc, 1, 1, icon));
  EXPECT_EQ(s.At(1, 1), 0x00FF0000u);
  uint32_t half = s.At(2, 1);
  EXPECT_EQ(half >> 16, 0xFFu);
  EXPECT_NEAR(int((half >> 8) & 0xFF), 127, 2);
  EXPECT_EQ(s.At(3, 1), gditest::kWhite);
  EXPECT_TRUE(DrawIconEx(s.dc, 0, 4, icon, 6, 2, 0, nullptr, DI_NORMAL));  // scaled 2x
  EXPECT_EQ(s.At(1, 5), 0x00FF0000u);
  EXPECT_EQ(s.At(5, 5), gditest::kWhite);
  int before = gdi::CountLiveObjects().icons;
  EXPECT_TRUE(DestroyIcon(icon));
  EXPECT_FALSE(DestroyIcon(icon));
  EXPECT_EQ(gdi::CountLiveObjects().icons, before - 1);

  // An icon file: one 2 x 1 24-bit entry whose mask clears its second pixel.
  std::vector<uint8_t> dib = MakeBmp(2, 1, 24, false, {}, {0x0000FF, 0x00FF00}, false, true);
  for (int i = 0; i < 4; ++i) dib.push_back(i == 0 ? 0x40 : 0);  // mask row: second bit set
  std::vector<uint8_t> ico;
  Put16(&ico, 0); Put16(&ico, 1); Put16(&ico, 1);
  ico.push_back(2); ico.push_back(1); ico.push_back(0); ico.push_back(0);
  Put16(&ico, 1); Put16(&ico, 24); Put32(&ico, uint32_t(dib.size())); Put32(&ico, 22);
  ico.insert(ico.end(), dib.begin(), dib.end());
  HICON fromIco = gdi::CreateIconFromFileBytes(ico.data(), ico.size(), 0, 0);
  ASSERT_NE(fromIco, nullptr);
  Screen t(4, 4);
  DrawIcon(t.dc, 0, 0, fromIco);
  EXPECT_EQ(t.At(0, 0), 0x000000FFu);
  EXPECT_EQ(t.At(1, 0), gditest::kWhite);
  DestroyIcon(fromIco);
  ico.resize(ico.size() - 5);  // cut short
  HICON cut = gdi::CreateIconFromFileBytes(ico.data(), ico.size(), 0, 0);
  EXPECT_EQ(cut, nullptr);  // the entry claims more bytes than the file holds
}

// Damaged files of every kind decode or are refused, never read or write out of bounds
// (the sanitizer builds watch this); a fixed seed keeps the run repeatable.
TEST(Images, MutatedFilesAreHandledSafely) {
  std::vector<std::vector<uint8_t>> seeds = {
      MakeBmp(5, 3, 8, false, {0, 0xFFFFFF, 0x808080}, std::vector<uint32_t>(15, 1)),
      MakeBmp(5, 3, 4, true, {0, 0xFFFFFF}, std::vector<uint32_t>(15, 1)),
      MakeBmp(5, 3, 24, false, {}, std::vector<uint32_t>(15, 0x123456)),
      MakeBmp(5, 3, 32, false, {}, std::vector<uint32_t>(15, 0x80123456)),
  };
  std::vector<uint8_t> dib = MakeBmp(2, 2, 8, false, {0, 0xFF}, {0, 1, 1, 0}, false, true);
  dib.insert(dib.end(), 8, 0);
  std::vector<uint8_t> ico;
  Put16(&ico, 0); Put16(&ico, 1); Put16(&ico, 1);
  ico.push_back(2); ico.push_back(2); ico.push_back(0); ico.push_back(0);
  Put16(&ico, 1); Put16(&ico, 8); Put32(&ico, uint32_t(dib.size())); Put32(&ico, 22);
  ico.insert(ico.end(), dib.begin(), dib.end());
  seeds.push_back(ico);
  uint32_t state = 12345;
  auto next = [&] { state = state * 1103515245u + 12345u; return state >> 8; };
  int decoded = 0;
  for (int round = 0; round < 4000; ++round) {
    std::vector<uint8_t> f = seeds[size_t(round) % seeds.size()];
    int edits = 1 + int(next() % 4);
    for (int e = 0; e < edits; ++e) {
      size_t at = next() % f.size();
      f[at] = next() % 3 == 0 ? uint8_t(0xFF) : uint8_t(next());
    }
    if (next() % 5 == 0) f.resize(next() % f.size());
    if (HBITMAP b = gdi::CreateBitmapFromFileBytes(f.data(), f.size())) { ++decoded; DeleteObject(b); }
    if (HICON i = gdi::CreateIconFromFileBytes(f.data(), f.size(), 0, 0)) { ++decoded; DestroyIcon(i); }
  }
  EXPECT_GT(decoded, 0);  // some damage is harmless; the point is that none of it crashes
}
