// The drawing cost of one clock-page frame: back buffer, three face pictures copied with a
// colour key, the hands as polylines, the labels, the copy to the window, and freeing it all.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/gdi/surface.h"

namespace gdi = platform::gdi;

namespace {

// A 100 x 100 24-bit BMP file of a round face on black, as the installed pictures are.
std::vector<uint8_t> FaceFile() {
  // A BMP row is padded to a multiple of four bytes. 100 pixels of 3 bytes give 300, which needs
  // no padding, so another width may need a rounded stride.
  const int w = 100, h = 100, stride = w * 3;
  std::vector<uint8_t> f(54 + size_t(stride) * h, 0);
  // Stores a 32-bit value low byte first, as BMP headers require.
  auto put = [&](size_t at, uint32_t v) { for (int i = 0; i < 4; ++i) f[at + size_t(i)] = uint8_t(v >> (8 * i)); };
  f[0] = 'B'; f[1] = 'M';
  // The pixels start at byte 54, after the 14-byte file header and the 40-byte info header. The
  // size field gets 54 + 300 * 100 = 30054.
  put(2, uint32_t(f.size())); put(10, 54); put(14, 40); put(18, w); put(22, h);
  f[26] = 1; f[28] = 24;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if ((x - 50) * (x - 50) + (y - 50) * (y - 50) < 48 * 48) {
        // Bytes go blue, green, red. Pixels outside the circle stay zero, the black that Frame's
        // colour key leaves out.
        uint8_t* p = &f[54 + size_t(y) * stride + size_t(x) * 3];
        p[0] = 0xC0; p[1] = 0x90; p[2] = 0xF0;
      }
  return f;
}

// With a file, each face is decoded and freed inside the frame. With null, the caller's bitmaps
// are drawn and stay the caller's.
void Frame(HDC window, HBITMAP faces[3], const std::vector<uint8_t>* file) {
  HDC back = CreateCompatibleDC(window);
  HBITMAP frame = CreateCompatibleBitmap(window, 240, 246);
  HGDIOBJ oldFrame = SelectObject(back, frame);
  PatBlt(back, 0, 0, 240, 246, WHITENESS);
  HDC pictures = CreateCompatibleDC(back);
  const POINT at[3] = {{1, 1}, {120, 1}, {60, 120}};
  for (int i = 0; i < 3; ++i) {
    HBITMAP face = file ? gdi::CreateBitmapFromFileBytes(file->data(), file->size()) : faces[i];
    HGDIOBJ old = SelectObject(pictures, face);
    TransparentBlt(back, at[i].x, at[i].y, 100, 100, pictures, 0, 0, 100, 100, RGB(0, 0, 0));
    // The face must leave the DC before it is deleted, since a selected bitmap cannot be freed.
    SelectObject(pictures, old);
    if (file) DeleteObject(face);
  }
  HGDIOBJ oldPen = SelectObject(back, GetStockObject(BLACK_PEN));
  for (int i = 0; i < 3; ++i) {
    LONG cx = at[i].x + 50, cy = at[i].y + 50;
    POINT hour[5] = {{cx, cy + 8}, {cx + 5, cy}, {cx, cy - 27}, {cx - 5, cy}, {cx, cy + 8}};
    POINT minute[5] = {{cx, cy + 10}, {cx + 26, cy - 26}, {cx + 4, cy}, {cx - 4, cy}, {cx, cy + 10}};
    // Four points coincide at the centre, so only the last segment shows. For the first face it
    // runs from (51, 51) to (23, 79).
    POINT second[5] = {{cx, cy}, {cx, cy}, {cx, cy}, {cx, cy}, {cx - 28, cy + 28}};
    Polyline(back, hour, 5);
    Polyline(back, minute, 5);
    Polyline(back, second, 5);
  }
  SelectObject(back, oldPen);
  SetBkMode(back, TRANSPARENT);
  HFONT font = gdi::CreateDialogFont(u"System", 10, 96);
  HGDIOBJ oldFont = SelectObject(back, font);
  const WCHAR* labels[3] = {u"London 09:05:03", u"Dubai 13:05:03", u"Tokyo 18:05:03"};
  for (int i = 0; i < 3; ++i) {
    RECT r{at[i].x, at[i].y + 100, at[i].x + 110, at[i].y + 114};
    DrawText(back, labels[i], -1, &r, DT_CENTER | DT_SINGLELINE);
  }
  SelectObject(back, oldFont);
  DeleteObject(font);
  BitBlt(window, 0, 0, 240, 246, back, 0, 0, SRCCOPY);
  // Deselects the frame bitmap so that the deletion below can succeed.
  SelectObject(back, oldFrame);
  DeleteObject(frame);
  DeleteDC(pictures);
  DeleteDC(back);
}

void Run(benchmark::State& state, bool decode) {
  gdi::Surface screen;
  screen.Resize(240, 320);
  HDC window = gdi::CreateSurfaceDC(&screen, POINT{0, 26}, platform::Region(RECT{0, 26, 240, 294}));
  std::vector<uint8_t> file = FaceFile();
  HBITMAP faces[3];
  // Decoded before the timed loop in both modes, so this setup stays out of the measurement.
  for (HBITMAP& f : faces) f = gdi::CreateBitmapFromFileBytes(file.data(), file.size());
  for (auto _ : state) {
    Frame(window, faces, decode ? &file : nullptr);
    benchmark::DoNotOptimize(screen.pixels.data());
  }
  for (HBITMAP f : faces) DeleteObject(f);
  // The DC draws into screen, so it goes while that local surface still exists.
  gdi::DeleteSurfaceDC(window);
}

// Pictures already in memory.
void BM_ClockFrame(benchmark::State& state) { Run(state, false); }
// Pictures decoded from their file bytes every frame, as the pages do.
void BM_ClockFrameDecodingFaces(benchmark::State& state) { Run(state, true); }

}  // namespace

BENCHMARK(BM_ClockFrame);
BENCHMARK(BM_ClockFrameDecodingFaces);
BENCHMARK_MAIN();
