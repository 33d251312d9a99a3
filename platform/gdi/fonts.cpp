// Fonts: the dialog's sans-serif family found once, where its package installs it or
// through fontconfig, host families asked for by name, FreeType faces, sized instances with
// their glyph caches, font objects and text metrics.
#include "platform/gdi/fonts.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include <strings.h>
#include <sys/stat.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_DRIVER_H
#include FT_MODULE_H

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace platform::gdi {
namespace {

constexpr int kStyles = 4;              // regular, bold, italic, bold italic
constexpr size_t kMaxInstances = 24;    // sized instances kept before the cache starts over
constexpr size_t kMaxGlyphs = 1024;     // glyphs kept per instance before it starts over
constexpr int kMaxEm = 512;             // larger requests are drawn at this size
constexpr double kInkGamma = 0.7;       // darkens partial coverage so small text reads black
// The narrow face gives the templates' texts the room they had on the device: the handheld's
// dates and captions fill their labels, and at this em a regular face would wrap them.
const char* const kFamilies[] = {"Liberation Sans Narrow", "Liberation Sans", "DejaVu Sans"};
// Full hinting by the faces' own instructions, as the device's text drawing does: stems
// land on whole pixels and small text reads black, not grey.
constexpr FT_Int32 kLoadFlags = FT_LOAD_TARGET_NORMAL;

constexpr size_t kMaxFamilies = 4;     // the dialog's and up to three asked for by name

// One family's files and faces.
struct Family {
  std::string files[kStyles];     // host font files by style; empty when none was found
  FT_Face faces[kStyles] = {};    // opened on first use
  bool failed[kStyles] = {};      // the file would not open
};

bool resolved = false;                       // the dialog's family and the library are set up
FT_Library library = nullptr;
std::vector<Family> families;                // [0] the dialog's; then families asked for by name
std::map<std::string, int> familyByName;     // lower-case names asked for; 0 where the host has none
std::map<std::tuple<int, int, int>, std::unique_ptr<FontInstance>> instances;  // by (family, style, em)

// Asks fontconfig for the best file of one family and style; empty if the family is not there.
std::string Match(const char* family, int style) {
  FcPattern* want = FcPatternCreate();
  FcPatternAddString(want, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
  FcPatternAddInteger(want, FC_WEIGHT, (style & 1) ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(want, FC_SLANT, (style & 2) ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcConfigSubstitute(nullptr, want, FcMatchPattern);
  FcDefaultSubstitute(want);
  FcResult result;
  FcPattern* got = FcFontMatch(nullptr, want, &result);
  std::string file;
  FcChar8* name = nullptr;
  FcChar8* path = nullptr;
  if (got && FcPatternGetString(got, FC_FAMILY, 0, &name) == FcResultMatch &&
      FcStrCmpIgnoreCase(name, reinterpret_cast<const FcChar8*>(family)) == 0 &&
      FcPatternGetString(got, FC_FILE, 0, &path) == FcResultMatch)
    file = reinterpret_cast<const char*>(path);
  if (got) FcPatternDestroy(got);
  FcPatternDestroy(want);
  return file;
}

// The files of one family by style, or false when the host does not have it.
bool MatchFamily(const char* name, Family* family) {
  family->files[0] = Match(name, 0);
  if (family->files[0].empty()) return false;
  for (int s = 1; s < kStyles; ++s) family->files[s] = Match(name, s);
  return true;
}

// Where Debian's font packages (fonts-liberation2, fonts-liberation, fonts-dejavu-core) put
// the families we ask for, by style. Opening these directly spares the start-up
// fontconfig's configuration, which costs more than everything else before the first frame.
struct InstalledFamily {
  const char* name;
  const char* files[kStyles];
};
const InstalledFamily kInstalledFamilies[] = {
    {"Liberation Sans Narrow",
     {"/usr/share/fonts/truetype/liberation/LiberationSansNarrow-Regular.ttf",
      "/usr/share/fonts/truetype/liberation/LiberationSansNarrow-Bold.ttf",
      "/usr/share/fonts/truetype/liberation/LiberationSansNarrow-Italic.ttf",
      "/usr/share/fonts/truetype/liberation/LiberationSansNarrow-BoldItalic.ttf"}},
    {"Liberation Sans",
     {"/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf",
      "/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf",
      "/usr/share/fonts/truetype/liberation2/LiberationSans-Italic.ttf",
      "/usr/share/fonts/truetype/liberation2/LiberationSans-BoldItalic.ttf"}},
    {"DejaVu Sans",
     {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
      "/usr/share/fonts/truetype/dejavu/DejaVuSans-Oblique.ttf",
      "/usr/share/fonts/truetype/dejavu/DejaVuSans-BoldOblique.ttf"}},
};

bool IsRegularFile(const char* path) {
  struct stat info;
  return ::stat(path, &info) == 0 && S_ISREG(info.st_mode);
}

// The files of a family where its package installs them; false unless its regular file is
// there. A style without its file is drawn from the regular one.
bool FindInstalled(const char* name, Family* family) {
  for (const InstalledFamily& installed : kInstalledFamilies) {
    if (strcasecmp(installed.name, name) != 0 || !IsRegularFile(installed.files[0])) continue;
    for (int s = 0; s < kStyles; ++s) family->files[s] = IsRegularFile(installed.files[s]) ? installed.files[s] : "";
    return true;
  }
  return false;
}

// The files of a family: where its package installs it, else as fontconfig, taken up for
// this alone and let go again, names them; false when the host has no such family.
bool FindFamily(const char* name, Family* family) {
  if (FindInstalled(name, family)) return true;
  if (!FcInit()) return false;
  const bool found = MatchFamily(name, family);
  FcFini();
  return found;
}

// Finds the dialog's family once: the first of kFamilies installed where its package puts
// it or that fontconfig knows. fontconfig is loaded only when a family is elsewhere and let
// go at once: its configuration is the biggest memory cost of text.
void Resolve() {
  if (resolved) return;
  resolved = true;
  families.emplace_back();
  bool fontconfig = false;  // loaded
  for (const char* name : kFamilies) {
    if (FindInstalled(name, &families[0])) break;
    if (!fontconfig && !(fontconfig = FcInit())) continue;
    if (MatchFamily(name, &families[0])) break;
  }
  if (fontconfig) FcFini();
  FT_Init_FreeType(&library);
  FT_UInt classic = TT_INTERPRETER_VERSION_35;  // hints across as well as down
  FT_Property_Set(library, "truetype", "interpreter-version", &classic);
}

// The family that draws `font`: the one its face name names when the host has it. The
// device's own faces ("System", "Tahoma") and no name at all are the dialog's family.
// A name is looked up once.
int FamilyFor(const Font* font) {
  Resolve();
  std::string name, lower;
  for (int i = 0; i < LF_FACESIZE && font->logical.lfFaceName[i]; ++i) {
    const WCHAR c = font->logical.lfFaceName[i];
    name += c < 0x80 ? char(c) : '?';
    lower += c < 0x80 ? char(std::tolower(c)) : '?';
  }
  if (lower.empty() || lower == "system" || lower == "tahoma") return 0;
  auto known = familyByName.find(lower);
  if (known != familyByName.end()) return known->second;
  int index = 0;
  Family family;
  if (families.size() < kMaxFamilies && FindFamily(name.c_str(), &family)) {
    families.push_back(family);
    index = int(families.size()) - 1;
  }
  familyByName[lower] = index;
  return index;
}

FT_Face Face(int familyIndex, int style) {
  Resolve();
  Family& family = families[size_t(familyIndex)];
  if (!library || family.failed[style]) return nullptr;
  if (!family.faces[style]) {
    const std::string& file = family.files[style];
    if (file.empty() || FT_New_Face(library, file.c_str(), 0, &family.faces[style])) {
      family.faces[style] = nullptr;
      family.failed[style] = true;
    }
  }
  return family.faces[style];
}

void Measure(FontInstance* f) {
  FT_Face face = Face(f->family, f->style);
  if (!face) {
    f->ascent = (f->em * 9 + 9) / 10;
    f->descent = (f->em + 4) / 5;
    f->aveWidth = f->maxWidth = f->em / 2;
    return;
  }
  FT_Set_Pixel_Sizes(face, 0, FT_UInt(f->em));
  const FT_Size_Metrics& m = face->size->metrics;
  f->ascent = int((m.ascender + 63) >> 6);
  f->descent = int((-m.descender + 63) >> 6);
  f->maxWidth = int((m.max_advance + 63) >> 6);
  f->aveWidth = GlyphFor(f, U'x').advance;
}

int EmFor(const Font* font, int family) {
  LONG h = font->logical.lfHeight;
  if (font->em > 0) return font->em;
  if (h < 0) return std::min<int>(int(-int64_t(h)), kMaxEm);
  if (h == 0) return DialogEm(10, DisplayDpi());
  // A positive height is the cell: scale by the face's ascent-plus-descent per em.
  FT_Face face = Face(family, 0);
  double cell = face ? double(face->ascender - face->descender) / face->units_per_EM : 1.15;
  return std::clamp(int(std::lround(h / cell)), 1, kMaxEm);
}

}  // namespace

int DialogEm(int pointSize, int dpi) {
  // Ten points at 96 dpi is an 11-pixel em: the handheld's small sans-serif look, whose
  // cell of 13 pixels fits a label 8 dialog units (14 pixels) high.
  return std::max(1, int(std::lround(pointSize * dpi * 1.1 / 96.0)));
}

FontInstance* InstanceFor(const Font* font) {
  int style = (font->logical.lfWeight >= FW_SEMIBOLD ? 1 : 0) | (font->logical.lfItalic ? 2 : 0);
  const int family = FamilyFor(font);
  int em = EmFor(font, family);
  auto key = std::make_tuple(family, style, em);
  auto it = instances.find(key);
  if (it != instances.end()) return it->second.get();
  if (instances.size() >= kMaxInstances) instances.clear();
  auto f = std::make_unique<FontInstance>();
  f->em = em;
  f->style = style;
  f->family = family;
  if (!Face(family, style)) {  // fall back to the regular file and shape it ourselves
    f->synthBold = style & 1;
    f->synthItalic = style & 2;
    f->style = 0;
  }
  FontInstance* raw = f.get();
  instances[key] = std::move(f);
  Measure(raw);
  return raw;
}

const Glyph& GlyphFor(FontInstance* f, char32_t c) {
  auto it = f->glyphs.find(c);
  if (it != f->glyphs.end()) return it->second;
  if (f->glyphs.size() >= kMaxGlyphs) f->glyphs.clear();
  Glyph& g = f->glyphs[c];
  FT_Face face = Face(f->family, f->style);
  if (!face) {
    g.advance = f->em / 2;
    g.advance64 = g.advance * 64;
    return g;
  }
  FT_Set_Pixel_Sizes(face, 0, FT_UInt(f->em));
  if (FT_Load_Char(face, c, kLoadFlags)) return g;
  FT_GlyphSlot slot = face->glyph;
  if (slot->format == FT_GLYPH_FORMAT_OUTLINE) {
    if (f->synthBold) FT_Outline_Embolden(&slot->outline, f->em * 4);
    if (f->synthItalic) {
      FT_Matrix shear{0x10000, 0x0366A, 0, 0x10000};
      FT_Outline_Transform(&slot->outline, &shear);
    }
  }
  const int bolder = f->synthBold ? std::max(1, f->em / 16) : 0;
  g.advance = int((slot->advance.x + 32) >> 6) + bolder;
  g.advance64 = int(slot->linearHoriAdvance >> 10) + bolder * 64;  // 16.16 to 26.6
  if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL)) return g;
  const FT_Bitmap& b = slot->bitmap;
  g.left = slot->bitmap_left;
  g.top = slot->bitmap_top;
  g.width = int(b.width);
  g.height = int(b.rows);
  g.coverage.resize(size_t(g.width) * size_t(g.height));
  static const std::array<uint8_t, 256> ink = [] {
    std::array<uint8_t, 256> t{};
    for (int a = 0; a < 256; ++a) t[size_t(a)] = uint8_t(std::lround(255.0 * std::pow(a / 255.0, kInkGamma)));
    return t;
  }();
  for (int y = 0; y < g.height; ++y) {
    const unsigned char* row = b.pitch >= 0 ? b.buffer + y * b.pitch : b.buffer + (g.height - 1 - y) * -b.pitch;
    for (int x = 0; x < g.width; ++x) g.coverage[size_t(y) * size_t(g.width) + size_t(x)] = ink[row[x]];
  }
  return g;
}

char32_t NextCodePoint(const WCHAR* text, int count, int* i) {
  char32_t c = text[(*i)++];
  if (c >= 0xD800 && c < 0xDC00) {
    if (*i < count && text[*i] >= 0xDC00 && text[*i] < 0xE000)
      return 0x10000 + ((c - 0xD800) << 10) + (char32_t(text[(*i)++]) - 0xDC00);
    return 0xFFFD;
  }
  if (c >= 0xDC00 && c < 0xE000) return 0xFFFD;
  return c;
}

HFONT CreateDialogFont(const WCHAR* face, int pointSize, int dpi) {
  LOGFONT lf{};
  int em = DialogEm(pointSize > 0 ? pointSize : 10, dpi > 0 ? dpi : 96);
  lf.lfHeight = -em;
  lf.lfWeight = FW_NORMAL;
  for (int i = 0; face && face[i] && i < LF_FACESIZE - 1; ++i) lf.lfFaceName[i] = face[i];
  return NewFont(lf, em);
}

}  // namespace platform::gdi

using namespace platform::gdi;

HFONT CreateFontIndirect(const LOGFONT* font) {
  if (!font) return nullptr;
  LOGFONT lf = *font;
  lf.lfFaceName[LF_FACESIZE - 1] = 0;
  return NewFont(lf, 0);
}

BOOL GetTextMetrics(HDC dc, TEXTMETRIC* tm) {
  Dc* d = FindDc(dc);
  Font* font = d ? static_cast<Font*>(d->font.record) : nullptr;
  if (!font || !tm) return FALSE;
  FontInstance* f = InstanceFor(font);
  *tm = TEXTMETRIC{};
  tm->tmAscent = f->ascent;
  tm->tmDescent = f->descent;
  tm->tmHeight = f->ascent + f->descent;
  tm->tmInternalLeading = std::max(0, tm->tmHeight - f->em);
  tm->tmAveCharWidth = f->aveWidth;
  tm->tmMaxCharWidth = f->maxWidth;
  tm->tmWeight = font->logical.lfWeight ? font->logical.lfWeight : FW_NORMAL;
  tm->tmDigitizedAspectX = tm->tmDigitizedAspectY = DisplayDpi();
  tm->tmFirstChar = 0x20;
  tm->tmLastChar = 0xFFFC;
  tm->tmDefaultChar = 0x1F;
  tm->tmBreakChar = 0x20;
  tm->tmItalic = font->logical.lfItalic;
  tm->tmUnderlined = font->logical.lfUnderline;
  tm->tmStruckOut = font->logical.lfStrikeOut;
  tm->tmPitchAndFamily = FF_SWISS | 0x06;  // variable pitch, outline font
  tm->tmCharSet = font->logical.lfCharSet;
  return TRUE;
}
