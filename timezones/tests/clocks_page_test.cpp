// The Clocks page through the headless back end: the first frame, the tick's texts, the city
// lists (restoring, choosing by tap, the timer held while a list is open), the face for the
// run, relayout on rotation and where the faces land in each screen shape.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "common/profile_store.h"
#include "platform/gdi/surface.h"
#include "platform/system/clock.h"
#include "tests/support/page_test.h"
#include "tests/support/zones.h"
#include "timezones/clock_face.h"
#include "timezones/clocks_page.h"

namespace {

using platform::headless::Step;
using test_support::Chosen;
using test_support::FixedZone;
namespace fs = std::filesystem;

const std::string kLondon = FixedZone(0), kParis = FixedZone(-60), kTokyo = FixedZone(-540),
                  kKolkata = FixedZone(-330);

std::string City(const std::string& name, const std::string& tzi) { return "[" + name + "]\nTZI=" + tzi + "\n"; }

const std::string kThreeCities = City("London", kLondon) + City("Paris", kParis) + City("Tokyo", kTokyo);

struct Shape {
  int width, height;
  int templateId;
  POINT bigFace, firstFace, secondFace, firstCentre, secondCentre;
};
const Shape kPortrait{240, 320, IDD_CLOCKS_PORTRAIT, {15, 15}, {5, 127}, {119, 127}, {29, 151}, {142, 151}};
const Shape kLandscape{320, 240, IDD_CLOCKS_LANDSCAPE, {15, 0}, {8, 102}, {165, 102}, {33, 127}, {190, 127}};
const Shape kSquare{240, 240, IDD_CLOCKS_SQUARE, {13, 0}, {2, 98}, {119, 98}, {27, 122}, {144, 122}};

class ClocksPage : public test_support::PageTest {
 protected:
  ClocksPage() : PageTest(RegisterClocksPageLayouts) {}

  // Starts the screen and clock, and fills the program directory.
  void Start(const char* clockUtc, const std::string& catalogue, const std::string* chosen, const Shape& shape = kPortrait,
             int dpi = 96) {
    const int scale = dpi / 96;
    PageTest::Start(shape.width * scale, shape.height * scale, dpi, clockUtc);
    platform::clock::SetLocalTimeZone("UTC");
    const std::string install = std::string(std::getenv("WENDARO_SOURCE_DIR")) + "/data/install/";
    for (const char* picture : {"clock1_big", "clock1_small", "clock2_big", "clock2_small", "clock3_big", "clock3_small"})
      for (const char* suffix : {".bmp", "@2x.bmp"})
        fs::copy_file(install + picture + suffix, ProgramFile(std::string(picture) + suffix));
    if (catalogue == "installed") fs::copy_file(install + "timezone.ini", ProgramFile("timezone.ini"));
    else if (!catalogue.empty()) Put("timezone.ini", catalogue);
    if (chosen) Put("plugin.ini", *chosen);
  }

  // Creates the page as the shell does: from the template of the screen's shape, shown,
  // and everything due handled.
  void Open(int templateId) { PageTest::Open(templateId, ClocksPageProc); }

  POINT Centre(int id) const { return test_support::Centre(Item(id)); }

  // A point of the page's client area on the screen.
  POINT Screen(POINT p) const {
    ClientToScreen(page_, &p);
    return p;
  }
  static uint32_t Pixel(POINT p) { return platform::win::S().screen.At(p.x, p.y); }
  // The open drop-down list window and the screen centre of one of its rows.
  static POINT ListRow(int row, int rows) {
    for (platform::win::Window* t : platform::win::S().topLevels)
      if (t->className == u"ComboLBox" && (t->style & WS_VISIBLE)) {
        RECT r{};
        GetWindowRect(t->handle, &r);
        const int h = (r.bottom - r.top - 2) / rows;
        return POINT{(r.left + r.right) / 2 - 10, r.top + 1 + row * h + h / 2};
      }
    ADD_FAILURE() << "no drop-down list is open";
    return POINT{0, 0};
  }

  // The screen's pixels under a control, row by row.
  std::vector<uint32_t> Pixels(int id) const {
    RECT r{};
    GetWindowRect(Item(id), &r);
    std::vector<uint32_t> out;
    for (LONG y = r.top; y < r.bottom; ++y)
      for (LONG x = r.left; x < r.right; ++x) out.push_back(Pixel(POINT{x, y}));
    return out;
  }

  // How many pixels of the picture (its non-black ones) show unchanged at `at` in the page,
  // out of how many could: hands drawn over it account for the rest.
  double FaceMatch(const WCHAR* path, POINT at, int size) const {
    HBITMAP picture = SHLoadDIBitmap(path);  // at 192 dpi the picture drawn for it
    if (!picture) return -1;
    const int scale = GetDeviceCaps(nullptr, LOGPIXELSX) / 96;
    at = POINT{at.x * scale, at.y * scale};
    size *= scale;
    BITMAP info{};
    GetObject(picture, sizeof info, &info);
    const uint32_t* bits = static_cast<const uint32_t*>(info.bmBits);
    int same = 0, counted = 0;
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) {
        const uint32_t want = bits[y * info.bmWidth + x] & 0xFFFFFF;
        if (want == 0) continue;
        ++counted;
        if (Pixel(Screen(POINT{at.x + x, at.y + y})) == want) ++same;
      }
    DeleteObject(picture);
    return counted ? double(same) / counted : -1;
  }

  // Black pixels (hands) of a small clock below its centre, where no hand points at twelve.
  int BlackBelowCentre(POINT centre) const {
    int black = 0;
    for (int y = centre.y + 7; y < centre.y + 24; ++y)
      for (int x = centre.x - 24; x < centre.x + 24; ++x)
        if (Pixel(Screen(POINT{x, y})) == 0) ++black;
    return black;
  }

};

TEST_F(ClocksPage, BeforeTheFirstTickTheTemplateTextsShowAndCityClocksStandAtTwelve) {
  InFreshProgram([this] {
    const std::string chosen = Chosen(1, "Tokyo", kTokyo) + Chosen(2, "Paris", kParis);
    Start("2007-04-05T14:05:29Z", kThreeCities, &chosen);
    Open(IDD_CLOCKS_PORTRAIT);
    const std::pair<int, const char16_t*> labels[] = {{IDC_LOCAL_TIME, u"1"}, {IDC_LOCAL_DATE, u"2"},
                                                      {IDC_CITY1_TIME, u"Time"}, {IDC_CITY1_DATE, u"Date"},
                                                      {IDC_CITY2_TIME, u"T"}, {IDC_CITY2_DATE, u"D"}};
    for (const auto& [id, text] : labels) EXPECT_EQ(Text(id), text) << id;
    for (POINT c : {kPortrait.firstCentre, kPortrait.secondCentre}) {
      EXPECT_EQ(Pixel(Screen(POINT{c.x, c.y - 19})), 0u) << "second hand up at twelve, centre " << c.x;
      EXPECT_EQ(BlackBelowCentre(c), 0) << "nothing points down, centre " << c.x;
    }
    // After the first tick the cities' hands leave twelve: at half a minute the second hands point down.
    Run({platform::headless::WaitStep(1000)});
    EXPECT_EQ(Text(IDC_CITY1_TIME), u"23:05");
    EXPECT_EQ(Text(IDC_CITY2_TIME), u"15:05");
    EXPECT_GT(BlackBelowCentre(kPortrait.firstCentre), 0);
    EXPECT_GT(BlackBelowCentre(kPortrait.secondCentre), 0);
  });
}

TEST_F(ClocksPage, TheTickShowsLocalTimeAndDate) {
  struct Case {
    const char* zone;
    const char16_t* time;
    const char16_t* date;
  } cases[] = {
      {"UTC", u"14:05:09", u"04/05 Thu"},
      {"Asia/Tokyo", u"23:05:09", u"04/05 Thu"},
      {"America/Los_Angeles", u"07:05:09", u"04/05 Thu"},
      {"Pacific/Kiritimati", u"04:05:09", u"04/06 Fri"},
  };
  for (const Case& k : cases) {
    Start("2007-04-05T14:05:08Z", kThreeCities, nullptr);
    platform::clock::SetLocalTimeZone(k.zone);
    Open(IDD_CLOCKS_PORTRAIT);
    Run({platform::headless::WaitStep(1000)});
    EXPECT_EQ(Text(IDC_LOCAL_TIME), k.time) << k.zone;
    EXPECT_EQ(Text(IDC_LOCAL_DATE), k.date) << k.zone;
    Stop();
  }
}

TEST_F(ClocksPage, AHalfHourCityPastMidnightShowsTheNextDay) {
  const std::string chosen = Chosen(1, "Kolkata", kKolkata) + Chosen(2, "London", kLondon);
  struct Case {
    const char* utc;
    const char16_t* date;
  } cases[] = {
      {"2007-04-05T23:44:59Z", u"04/06 Fri"},
      {"2008-02-28T23:44:59Z", u"02/29 Fri"},
      {"2007-02-28T23:44:59Z", u"03/01 Thu"},
      {"2007-12-31T23:44:59Z", u"01/01 Tue"},
  };
  for (const Case& k : cases) {
    Start(k.utc, City("Kolkata", kKolkata) + City("London", kLondon), &chosen);
    Open(IDD_CLOCKS_PORTRAIT);
    Run({platform::headless::WaitStep(1000)});
    EXPECT_EQ(Text(IDC_CITY1_TIME), u"05:15") << k.utc;
    EXPECT_EQ(Text(IDC_CITY1_DATE), k.date) << k.utc;
    EXPECT_EQ(Text(IDC_CITY2_TIME), u"23:45") << k.utc;
    Stop();
  }
}

TEST_F(ClocksPage, AnOpenCityListHoldsTheClockAndClosingItResumes) {
  const std::string chosen = Chosen(1, "London", kLondon) + Chosen(2, "Tokyo", kTokyo);
  Start("2007-04-05T14:05:08Z", kThreeCities, &chosen);
  Open(IDD_CLOCKS_PORTRAIT);
  Run({platform::headless::WaitStep(1000)});
  ASSERT_EQ(Text(IDC_LOCAL_TIME), u"14:05:09");
  const POINT combo = Centre(IDC_CITY2_LIST);
  Run({platform::headless::TapStep(combo.x, combo.y), platform::headless::WaitStep(3500)});
  ASSERT_TRUE(SendDlgItemMessage(page_, IDC_CITY2_LIST, CB_GETDROPPEDSTATE, 0, 0));
  EXPECT_EQ(Text(IDC_LOCAL_TIME), u"14:05:09") << "no tick while the list is open";
  EXPECT_EQ(Text(IDC_CITY2_TIME), u"23:05");
  // Closing it (a tap on the combo box again) restarts the tick: within a second it runs.
  Run({platform::headless::TapStep(combo.x, combo.y)});
  ASSERT_FALSE(SendDlgItemMessage(page_, IDC_CITY2_LIST, CB_GETDROPPEDSTATE, 0, 0));
  EXPECT_EQ(Text(IDC_LOCAL_TIME), u"14:05:09");
  Run({platform::headless::WaitStep(1000)});
  EXPECT_EQ(Text(IDC_LOCAL_TIME), u"14:05:13");
}

TEST_F(ClocksPage, ChoosingACityByTapSavesOnlyItsSlot) {
  const std::string first = Chosen(1, "London", kLondon);
  const std::string chosen = first + Chosen(2, "Paris", kParis);
  Start("2007-04-05T14:05:08Z", kThreeCities, &chosen);
  Open(IDD_CLOCKS_PORTRAIT);
  const POINT combo = Centre(IDC_CITY2_LIST);
  Run({platform::headless::TapStep(combo.x, combo.y)});
  const POINT tokyo = ListRow(2, 3);  // London, Paris, Tokyo
  Run({platform::headless::TapStep(tokyo.x, tokyo.y)});
  EXPECT_EQ(Selected(IDC_CITY2_LIST), u"Tokyo");
  EXPECT_EQ(Get("plugin.ini"), first + Chosen(2, "Tokyo", kTokyo));
  Run({platform::headless::WaitStep(1000)});
  EXPECT_EQ(Text(IDC_CITY2_TIME), u"23:05") << "the new city shows at the next tick";
  EXPECT_EQ(Text(IDC_CITY1_TIME), u"14:05");
}

// The page copies its whole frame to the screen: its controls must stay showing, however
// the frame comes to be painted (here, as a drop-down list closes over it).
TEST_F(ClocksPage, ClosingAListLeavesEveryOtherControlShowing) {
  const std::string chosen = Chosen(1, "London", kLondon) + Chosen(2, "Paris", kParis);
  Start("2007-04-05T14:05:08Z", kThreeCities, &chosen);
  Open(IDD_CLOCKS_PORTRAIT);
  Run({platform::headless::WaitStep(1000)});
  // The face list is left out: it gives the focus to the city list and shows that.
  const int others[] = {IDC_LOCAL_CAPTION, IDC_LOCAL_TIME, IDC_LOCAL_DATE, IDC_FACE_CAPTION,
                        IDC_CITY1_TIME, IDC_CITY1_DATE, IDC_CITY2_TIME, IDC_CITY2_DATE, IDC_CITY2_LIST};
  std::vector<std::vector<uint32_t>> before;
  for (int id : others) before.push_back(Pixels(id));
  const POINT combo = Centre(IDC_CITY1_LIST);
  Run({platform::headless::TapStep(combo.x, combo.y)});
  const POINT tokyo = ListRow(2, 3);
  Run({platform::headless::TapStep(tokyo.x, tokyo.y), platform::headless::WaitStep(100)});
  ASSERT_EQ(Selected(IDC_CITY1_LIST), u"Tokyo");
  for (size_t i = 0; i < std::size(others); ++i)
    EXPECT_EQ(Pixels(others[i]), before[i]) << "control " << others[i] << " is painted over";
}

TEST_F(ClocksPage, ChoosingIntoAMissingFileCreatesTheSectionNameFirst) {
  InFreshProgram([this] {
    Start("2007-04-05T14:05:08Z", kThreeCities, nullptr);
    Open(IDD_CLOCKS_PORTRAIT);
    const POINT combo = Centre(IDC_CITY2_LIST);
    Run({platform::headless::TapStep(combo.x, combo.y)});
    const POINT tokyo = ListRow(2, 3);
    Run({platform::headless::TapStep(tokyo.x, tokyo.y)});
    EXPECT_EQ(Get("plugin.ini"), Chosen(2, "Tokyo", kTokyo));
  });
}

TEST_F(ClocksPage, ClosingAListWithoutEntriesSavesNothing) {
  const std::string chosen = Chosen(1, "London", kLondon) + Chosen(2, "Paris", kParis);
  Start("2007-04-05T14:05:08Z", "", &chosen);  // no catalogue: the lists stay empty
  Open(IDD_CLOCKS_PORTRAIT);
  EXPECT_TRUE(Entries(IDC_CITY1_LIST).empty());
  const POINT combo = Centre(IDC_CITY1_LIST);
  Run({platform::headless::TapStep(combo.x, combo.y), platform::headless::TapStep(combo.x, combo.y)});
  EXPECT_EQ(Get("plugin.ini"), chosen) << "the saved choice outlives an empty catalogue";
  Run({platform::headless::WaitStep(1000)});
  EXPECT_EQ(Text(IDC_LOCAL_TIME), u"14:05:09") << "the local time still shows";
}

TEST_F(ClocksPage, RestoringTheChosenCities) {
  struct Case {
    const char* what;
    std::string catalogue;
    std::string chosen;  // "-" for no plugin.ini
    std::vector<std::u16string> entries;
    const char16_t* first;
    const char16_t* second;
    const char16_t* firstTime;   // empty: not checked
    const char16_t* secondTime;
  } cases[] = {
      {"file order vs display order", City("Tokyo", kTokyo) + City("Paris", kParis) + City("London", kLondon),
       Chosen(1, "Paris", kParis) + Chosen(2, "London", kLondon), {u"London", u"Paris", u"Tokyo"}, u"Paris",
       u"London", u"15:05", u"14:05"},
      // The second list shows the entry after the first one's, while its slot reads the saved name's rule.
      {"a prefix match takes the first entry; the second list searches after it",
       City("Paris Orly", kLondon) + City("Tokyo", kTokyo) + City("Paris", kParis),
       Chosen(1, "Paris", kParis) + Chosen(2, "Paris", kParis), {u"Paris", u"Paris Orly", u"Tokyo"}, u"Paris",
       u"Paris Orly", u"15:05", u"15:05"},
      {"no saved second city: both slots take the first", kThreeCities, Chosen(1, "Tokyo", kTokyo),
       {u"London", u"Paris", u"Tokyo"}, u"Tokyo", u"Tokyo", u"23:05", u"23:05"},
      {"a saved city the catalogue lacks", kThreeCities, Chosen(1, "Rome", kParis) + Chosen(2, "Tokyo", kTokyo),
       {u"London", u"Paris", u"Tokyo"}, u"(none)", u"Tokyo", u"", u"23:05"},
      {"no plugin.ini: the empty name matches from the top", kThreeCities, "-", {u"London", u"Paris", u"Tokyo"},
       u"London", u"Paris", u"", u""},
  };
  for (const Case& k : cases) {
    Start("2007-04-05T14:05:08Z", k.catalogue, k.chosen == "-" ? nullptr : &k.chosen);
    Open(IDD_CLOCKS_PORTRAIT);
    EXPECT_EQ(Entries(IDC_CITY1_LIST), k.entries) << k.what;
    EXPECT_EQ(Entries(IDC_CITY2_LIST), k.entries) << k.what;
    EXPECT_EQ(Selected(IDC_CITY1_LIST), k.first) << k.what;
    EXPECT_EQ(Selected(IDC_CITY2_LIST), k.second) << k.what;
    Run({platform::headless::WaitStep(1000)});
    if (*k.firstTime) {
      EXPECT_EQ(Text(IDC_CITY1_TIME), k.firstTime) << k.what;
    }
    if (*k.secondTime) {
      EXPECT_EQ(Text(IDC_CITY2_TIME), k.secondTime) << k.what;
    }
    EXPECT_EQ(Text(IDC_LOCAL_TIME), u"14:05:09") << k.what;
    Stop();
  }
}

TEST_F(ClocksPage, WithoutPluginIniTheCityBuffersStayEmpty) {
  InFreshProgram([this] {
    Start("2007-04-05T14:05:08Z", kThreeCities, nullptr);
    Open(IDD_CLOCKS_PORTRAIT);
    Run({platform::headless::WaitStep(1000)});
    EXPECT_EQ(Text(IDC_CITY1_TIME), u"14:05") << "an empty TZI text reads as UTC";
    EXPECT_EQ(Text(IDC_CITY2_TIME), u"14:05");
    EXPECT_FALSE(Exists("plugin.ini")) << "nothing is written until a city is chosen";
  });
}

TEST_F(ClocksPage, TheFaceIsPinkAtStartAndRedOutlivesThePage) {
  InFreshProgram([this] {
    Start("2007-04-05T14:05:08Z", kThreeCities, nullptr);
    Open(IDD_CLOCKS_PORTRAIT);
    EXPECT_EQ(Entries(IDC_FACE_LIST), (std::vector<std::u16string>{u"Pink", u"Gray", u"Red"}));
    EXPECT_EQ(Selected(IDC_FACE_LIST), u"Pink");
    EXPECT_GT(FaceMatch(clockFaces[0].bigPath, kPortrait.bigFace, 100), 0.9);

    const POINT combo = Centre(IDC_FACE_LIST);
    Run({platform::headless::TapStep(combo.x, combo.y)});
    const POINT red = ListRow(2, 3);
    Run({platform::headless::TapStep(red.x, red.y), platform::headless::WaitStep(1000)});
    EXPECT_EQ(Selected(IDC_FACE_LIST), u"Red");
    EXPECT_GT(FaceMatch(clockFaces[2].bigPath, kPortrait.bigFace, 100), 0.9);
    EXPECT_GT(FaceMatch(clockFaces[2].smallPath, kPortrait.firstFace, 70), 0.9);
    EXPECT_GT(FaceMatch(clockFaces[2].smallPath, kPortrait.secondFace, 70), 0.9);
    EXPECT_LT(FaceMatch(clockFaces[0].bigPath, kPortrait.bigFace, 100), 0.5);

    // A page made anew in the same run lists "Pink" but keeps drawing the face in use.
    DestroyWindow(page_);
    DestroyWindow(owner_);
    Open(IDD_CLOCKS_PORTRAIT);
    EXPECT_EQ(Selected(IDC_FACE_LIST), u"Pink");
    EXPECT_GT(FaceMatch(clockFaces[2].bigPath, kPortrait.bigFace, 100), 0.9);
  });
}

TEST_F(ClocksPage, FacesLandWhereEachShapePlacesThem) {
  for (const Shape* shape : {&kPortrait, &kLandscape, &kSquare}) {
    Start("2007-04-05T14:05:08Z", "installed", nullptr, *shape);
    Open(shape->templateId);
    Run({platform::headless::WaitStep(1000)});
    EXPECT_GT(FaceMatch(clockFaces[0].bigPath, shape->bigFace, 100), 0.9) << shape->width << "x" << shape->height;
    EXPECT_GT(FaceMatch(clockFaces[0].smallPath, shape->firstFace, 70), 0.9) << shape->width << "x" << shape->height;
    EXPECT_GT(FaceMatch(clockFaces[0].smallPath, shape->secondFace, 70), 0.9) << shape->width << "x" << shape->height;
    Shot("clocks-" + std::to_string(shape->width) + "x" + std::to_string(shape->height));
    Stop();
  }
}

// Black pixels (the hands) of the page's client area on the dials of radius `r` around
// `centres` (96-dpi pixels, scaled).
std::vector<POINT> BlackPixels(HWND page, std::initializer_list<POINT> centres, int r, int scale) {
  std::vector<POINT> out;
  for (const POINT& c : centres)
    for (LONG y = (c.y - r) * scale; y < (c.y + r) * scale; ++y)
      for (LONG x = (c.x - r) * scale; x < (c.x + r) * scale; ++x) {
        const LONG dx = x - c.x * scale, dy = y - c.y * scale;
        if (dx * dx + dy * dy > r * r * scale * scale) continue;
        POINT p{x, y};
        ClientToScreen(page, &p);
        if (platform::win::S().screen.At(int(p.x), int(p.y)) == 0) out.push_back(POINT{x, y});
      }
  return out;
}

// How many of `points` have none of `others` within `reach` pixels, `others` being
// `factor` times as large.
int Strays(const std::vector<POINT>& points, const std::vector<POINT>& others, double factor, double reach) {
  int strays = 0;
  for (const POINT& p : points) {
    bool near = false;
    for (const POINT& o : others)
      if (std::abs(o.x * factor - p.x) <= reach && std::abs(o.y * factor - p.y) <= reach) { near = true; break; }
    strays += !near;
  }
  return strays;
}

TEST_F(ClocksPage, At192DpiThePageIsItsDoubleWithinAPixel) {
  std::vector<POINT> hands[2];
  for (int dpi : {96, 192}) {
    const std::string chosen = Chosen(1, "Tokyo", kTokyo) + Chosen(2, "Paris", kParis);
    Start("2007-04-05T14:05:29Z", kThreeCities, &chosen, kPortrait, dpi);
    Open(IDD_CLOCKS_PORTRAIT);
    Run({platform::headless::WaitStep(1000)});
    const int scale = dpi / 96;
    EXPECT_GT(FaceMatch(clockFaces[0].bigPath, kPortrait.bigFace, 100), 0.9) << dpi << " dpi";
    EXPECT_GT(FaceMatch(clockFaces[0].smallPath, kPortrait.firstFace, 70), 0.9) << dpi << " dpi";
    EXPECT_GT(FaceMatch(clockFaces[0].smallPath, kPortrait.secondFace, 70), 0.9) << dpi << " dpi";
    hands[scale - 1] = BlackPixels(page_, {POINT{65, 64}}, 44, scale);
    const std::vector<POINT> small = BlackPixels(page_, {kPortrait.firstCentre, kPortrait.secondCentre}, 21, scale);
    hands[scale - 1].insert(hands[scale - 1].end(), small.begin(), small.end());
    Stop();
  }
  ASSERT_FALSE(hands[0].empty());
  // Every hand pixel at 96 dpi has one at twice the place at 192 dpi, and back, within a
  // pixel of the 96-dpi frame (two at 192 dpi).
  EXPECT_EQ(Strays(hands[0], hands[1], 0.5, 1), 0);
  EXPECT_EQ(Strays(hands[1], hands[0], 2, 2), 0);
}

TEST_F(ClocksPage, RotationMovesControlsToTheLandscapeTemplateAndKeepsSelections) {
  const std::string chosen = Chosen(1, "Paris", kParis) + Chosen(2, "Tokyo", kTokyo);
  Start("2007-04-05T14:05:08Z", kThreeCities, &chosen);
  Open(IDD_CLOCKS_PORTRAIT);
  Run({platform::headless::WaitStep(1000)});
  // Rectangles relative to the page's client area, in pixels: dialog units × 160/92 across
  // and × 1.75 down at 96 dpi, rounded to the nearest pixel. Combo boxes are checked by
  // their left, top and right.
  struct Expect {
    int id;
    RECT portrait, landscape;
    bool combo;
  } expect[] = {
      {IDC_LOCAL_TIME, {132, 56, 203, 70}, {132, 39, 203, 53}, false},
      {IDC_CITY2_DATE, {172, 161, 242, 175}, {219, 119, 289, 133}, false},
      {IDC_FACE_LIST, {172, 98, 226, 0}, {219, 40, 308, 0}, true},
      {IDC_CITY1_LIST, {7, 184, 117, 0}, {64, 137, 153, 0}, true},
  };
  auto check = [&](bool landscape) {
    POINT origin{0, 0};
    ClientToScreen(page_, &origin);
    for (const Expect& e : expect) {
      RECT r{};
      GetWindowRect(GetDlgItem(page_, e.id), &r);
      const RECT& want = landscape ? e.landscape : e.portrait;
      EXPECT_EQ(r.left - origin.x, want.left) << e.id << (landscape ? " landscape" : " portrait");
      EXPECT_EQ(r.top - origin.y, want.top) << e.id;
      EXPECT_EQ(r.right - origin.x, want.right) << e.id;
      if (!e.combo) {
        EXPECT_EQ(r.bottom - origin.y, want.bottom) << e.id;
      }
    }
  };
  check(false);
  for (int id : {IDC_CITY1_LIST, IDC_CITY2_LIST, IDC_FACE_LIST})
    EXPECT_EQ(GetWindowLong(GetDlgItem(page_, id), GWL_STYLE) & 0xFFFF, 0x103) << "sorted drop-down list " << id;
  Run({platform::headless::RotateStep(), platform::headless::WaitStep(1000)});
  ASSERT_EQ(GetSystemMetrics(SM_CXSCREEN), 320);
  check(true);
  EXPECT_EQ(Selected(IDC_CITY1_LIST), u"Paris");
  EXPECT_EQ(Selected(IDC_CITY2_LIST), u"Tokyo");
  EXPECT_EQ(Selected(IDC_FACE_LIST), u"Pink");
  EXPECT_EQ(Text(IDC_LOCAL_TIME), u"14:05:10");
  EXPECT_GT(FaceMatch(clockFaces[0].bigPath, kLandscape.bigFace, 100), 0.9) << "the faces follow the new shape";
  Run({platform::headless::RotateStep(), platform::headless::WaitStep(1000)});
  check(false);
}

TEST_F(ClocksPage, AThousandFramesLeakNoDrawingObjects) {
  Start("2007-04-05T14:05:08Z", "installed", nullptr);
  Open(IDD_CLOCKS_PORTRAIT);
  Run({platform::headless::WaitStep(1000)});
  const platform::gdi::LiveObjects before = platform::gdi::CountLiveObjects();
  Run(std::vector<Step>(1000, platform::headless::WaitStep(1000)));  // a tick and a paint each
  EXPECT_EQ(Text(IDC_LOCAL_TIME), u"14:21:49");
  const platform::gdi::LiveObjects after = platform::gdi::CountLiveObjects();
  EXPECT_EQ(after.dcs, before.dcs);
  EXPECT_EQ(after.bitmaps, before.bitmaps);
  EXPECT_EQ(after.pens, before.pens);
  EXPECT_EQ(after.brushes, before.brushes);
  EXPECT_EQ(after.fonts, before.fonts);
}

TEST_F(ClocksPage, EveryTimerRepaintsThePageButOnlyTimer3Ticks) {
  Start("2007-04-05T14:05:08Z", kThreeCities, nullptr);
  Open(IDD_CLOCKS_PORTRAIT);
  RECT dirty{};
  ASSERT_FALSE(GetUpdateRect(page_, &dirty, FALSE)) << "the first frame is painted";
  SendMessage(page_, WM_TIMER, 7, 0);
  EXPECT_EQ(Text(IDC_LOCAL_TIME), u"1") << "another timer does not tick";
  EXPECT_TRUE(GetUpdateRect(page_, &dirty, FALSE)) << "but the page is invalidated all the same";
  RECT client{};
  GetClientRect(page_, &client);
  EXPECT_EQ(dirty.left, client.left);
  EXPECT_EQ(dirty.top, client.top);
  EXPECT_EQ(dirty.right, client.right);
  EXPECT_EQ(dirty.bottom, client.bottom);
}

TEST_F(ClocksPage, DoneAndCloseStopTheTickAndReachTheOwner) {
  Start("2007-04-05T14:05:08Z", kThreeCities, nullptr);
  Open(IDD_CLOCKS_PORTRAIT);
  SendMessage(page_, WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
  EXPECT_EQ(ownerCloses, 1);
  Run({platform::headless::WaitStep(2000)});
  EXPECT_EQ(Text(IDC_LOCAL_TIME), u"1") << "Done stops the tick";

  int exitCode = -1;
  SendMessage(page_, WM_CLOSE, 0, 0);
  EXPECT_EQ(ownerCloses, 2);
  EXPECT_FALSE(platform::test::RunScript(&exitCode)) << "close posts the quit message";
  EXPECT_EQ(exitCode, 0);
}

}  // namespace
