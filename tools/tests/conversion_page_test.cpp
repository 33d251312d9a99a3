// The Conversion page through the headless back end: the start state, choosing kinds and
// units by tap and keys, only a closing list counting, boxes without a selection, the
// tables' texts, rotation, and Done.
#include "tools/conversion_page.h"
#include "tools/conversion_tables.h"
#include "tests/support/page_test.h"

namespace {

using namespace test_support;

class ConversionPage : public PageTest {
 protected:
  ConversionPage() : PageTest(RegisterConversionPageLayouts) {}
  void OpenPortrait() {
    Start();
    Open(IDD_CONVERSION_PORTRAIT, ConversionPageProc);
  }
  std::string State() const {
    return Narrow(Selected(IDC_CONV_KIND) + u": 1 " + Selected(IDC_CONV_FROM) + u" is " + Text(IDC_CONV_RESULT) + u" " +
                  Selected(IDC_CONV_TO));
  }
};

TEST_F(ConversionPage, StartsWithCentimeterToFoot) {
  OpenPortrait();
  EXPECT_EQ(Entries(IDC_CONV_KIND), (std::vector<std::u16string>{u"Areas", u"Distance", u"Length", u"Speeds",
                                                                  u"Temperature", u"Volumes", u"Weight"}));
  EXPECT_EQ(Entries(IDC_CONV_FROM), (std::vector<std::u16string>{u"Centimeter", u"Foot", u"Inch", u"Meter", u"Yard"}));
  EXPECT_EQ(Entries(IDC_CONV_TO), Entries(IDC_CONV_FROM));
  EXPECT_EQ(State(), "Length: 1 Centimeter is 0.0328 Foot");
  EXPECT_EQ(Text(IDC_CONV_CAPTION), u"Convert:");
  EXPECT_EQ(Text(IDC_CONV_AMOUNT), u"1");
  EXPECT_EQ(Text(IDC_CONV_VERB), u"is");
  EXPECT_TRUE(SendDlgItemMessage(page_, IDC_CONV_KIND, CB_GETEXTENDEDUI, 0, 0));
  EXPECT_FALSE(SendDlgItemMessage(page_, IDC_CONV_FROM, CB_GETEXTENDEDUI, 0, 0));
  Shot("conversion-start");
}

// Every kind's units land in the boxes in the order its table is written in, so that a
// box index is a table index.
TEST_F(ConversionPage, EachKindFillsBothBoxesInItsTablesOrder) {
  OpenPortrait();
  const char* const firstCells[CONVERSION_KINDS] = {"40469447.2", "0.621388", "0.0328", "0.2778",
                                                    "33.8", "0.00022", "0.001"};
  for (int kind = 0; kind < CONVERSION_KINDS; ++kind) {
    const ConversionKind& k = conversionKinds[kind];
    Choose(IDC_CONV_KIND, k.name);
    const std::vector<std::u16string> units(k.units, k.units + k.unitCount);
    EXPECT_EQ(Entries(IDC_CONV_FROM), units) << Narrow(k.name);
    EXPECT_EQ(Entries(IDC_CONV_TO), units) << Narrow(k.name);
    EXPECT_EQ(Narrow(Text(IDC_CONV_RESULT)), firstCells[kind]) << Narrow(k.name);
  }
}

TEST_F(ConversionPage, ChoosingUnitsShowsTheStoredText) {
  struct Case {
    const char16_t* kind;
    const char16_t* from;
    const char16_t* to;
    const char* shown;
  } cases[] = {
      {u"Length", u"Meter", u"Meter", "Length: 1 Meter is 1 Meter"},
      {u"Volumes", u"Pink UK", u"Pink UK", "Volumes: 1 Pink UK is 1 Pink UK"},
      {u"Temperature", u"Kelvin", u"Fahrenheit", "Temperature: 1 Kelvin is -457.87 Fahrenheit"},
      {u"Temperature", u"Fahrenheit", u"Centigrade", "Temperature: 1 Fahrenheit is -17.22 Centigrade"},
      {u"Areas", u"Square centimeter", u"Acre", "Areas: 1 Square centimeter is 0 Acre"},
      {u"Areas", u"Square centimeter", u"Square kilometer", "Areas: 1 Square centimeter is 0.0 Square kilometer"},
      {u"Areas", u"Square kilometer", u"Square centimeter", "Areas: 1 Square kilometer is 1.0e+010 Square centimeter"},
      {u"Areas", u"Square mile", u"Square centimeter", "Areas: 1 Square mile is 2.59e+010 Square centimeter"},
      {u"Areas", u"Square kilometer", u"Square Inch", "Areas: 1 Square kilometer is 1.55e+009 Square Inch"},
      {u"Areas", u"Square mile", u"Square Inch", "Areas: 1 Square mile is 4.015e+009 Square Inch"},
      {u"Areas", u"Tsubo", u"Square centimeter", "Areas: 1 Tsubo is 32999.9990 Square centimeter"},
      {u"Weight", u"Stone", u"Pound", "Weight: 1 Stone is 13.9998 Pound"},
      {u"Distance", u"NauticalMile", u"Mile", "Distance: 1 NauticalMile is 1.1508 Mile"},
      {u"Speeds", u"mile/hour", u"meter/second", "Speeds: 1 mile/hour is 0.447 meter/second"},
      // The three cells the tables fill in, each agreeing with the cells around it.
      {u"Length", u"Inch", u"Foot", "Length: 1 Inch is 0.08333 Foot"},
      {u"Volumes", u"Gal UK", u"Pink US", "Volumes: 1 Gal UK is 9.6 Pink US"},
      {u"Areas", u"Acre", u"Square meter", "Areas: 1 Acre is 4046.94 Square meter"},
  };
  OpenPortrait();
  for (const Case& k : cases) {
    Choose(IDC_CONV_KIND, k.kind);
    Choose(IDC_CONV_FROM, k.from);
    Choose(IDC_CONV_TO, k.to);
    EXPECT_EQ(State(), k.shown);
  }
}

TEST_F(ConversionPage, AKindChangeStartsBothBoxesAfresh) {
  OpenPortrait();
  Choose(IDC_CONV_FROM, u"Yard");
  Choose(IDC_CONV_TO, u"Inch");
  ASSERT_EQ(State(), "Length: 1 Yard is 36.00 Inch");
  Choose(IDC_CONV_KIND, u"Weight");
  EXPECT_EQ(State(), "Weight: 1 Gram is 0.001 Kilogram");
  Choose(IDC_CONV_TO, u"Stone");
  Choose(IDC_CONV_KIND, u"Weight");  // the same kind again still starts over
  EXPECT_EQ(State(), "Weight: 1 Gram is 0.001 Kilogram");
}

// A unit box changed by the arrow keys while its list stays closed reports a selection
// change only; the result waits for a list to close.
TEST_F(ConversionPage, OnlyAClosingListChangesTheResult) {
  OpenPortrait();
  Run({TapOn(IDC_CONV_FROM), TapOn(IDC_CONV_FROM)});  // open and close: the box has the focus
  ASSERT_EQ(GetFocus(), Item(IDC_CONV_FROM));
  Run({KeyStep("Down"), KeyStep("Down")});
  EXPECT_EQ(State(), "Length: 1 Inch is 0.0328 Foot") << "the selection moved, the result stayed";
  Run({TapOn(IDC_CONV_TO), TapOn(IDC_CONV_TO)});  // a list closes without a new choice
  EXPECT_EQ(State(), "Length: 1 Inch is 0.08333 Foot");
}

TEST_F(ConversionPage, BoxesWithoutASelection) {
  struct Case {
    const char* what;
    const char16_t* kind;  // chosen first, with these units (nullptr: as the kind starts)
    const char16_t* from;
    const char16_t* to;
    int emptied;           // then left without a selection
    int closed;            // then this box's list is opened and closed by taps
    const char* shown;
  } cases[] = {
      {"a kind box without selection changes nothing", u"Volumes", nullptr, nullptr, IDC_CONV_KIND, IDC_CONV_KIND,
       "(none): 1 Cubo centimeter is 0.00022 Gal UK"},
      {"a from box without selection counts as unit 0", u"Weight", u"Pound", u"Stone", IDC_CONV_FROM, IDC_CONV_TO,
       "Weight: 1 (none) is 0.00016 Stone"},
      {"a to box without selection counts as unit 1", u"Speeds", u"mile/hour", u"mile/hour", IDC_CONV_TO,
       IDC_CONV_FROM, "Speeds: 1 mile/hour is 0.447 (none)"},
      // Kelvin and Fahrenheit are units 2 and 1, read as Inch and Foot.
      {"a kind box without selection counts as Length", u"Temperature", u"Kelvin", u"Fahrenheit", IDC_CONV_KIND,
       IDC_CONV_TO, "(none): 1 Kelvin is 0.08333 Fahrenheit"},
  };
  for (const Case& k : cases) {
    OpenPortrait();
    Choose(IDC_CONV_KIND, k.kind);
    if (k.from) Choose(IDC_CONV_FROM, k.from);
    if (k.to) Choose(IDC_CONV_TO, k.to);
    SendDlgItemMessage(page_, k.emptied, CB_SETCURSEL, WPARAM(-1), 0);
    Run({TapOn(k.closed), TapOn(k.closed)});
    EXPECT_EQ(State(), k.shown) << k.what;
    Stop();
  }
}

// With the kind box emptied, a unit beyond Length's five (Tsubo is Areas' ninth) counts
// as the box's default, so that nothing outside the tables is read.
TEST_F(ConversionPage, AUnitBeyondTheDefaultKindReadsAsTheDefault) {
  OpenPortrait();
  Choose(IDC_CONV_KIND, u"Areas");
  Choose(IDC_CONV_FROM, u"Tsubo");
  SendDlgItemMessage(page_, IDC_CONV_KIND, CB_SETCURSEL, WPARAM(-1), 0);
  Choose(IDC_CONV_TO, u"Square Foots");
  EXPECT_EQ(State(), "(none): 1 Tsubo is 0.3937 Square Foots") << "units 0 and 2 of Length: Centimeter to Inch";
}

TEST_F(ConversionPage, RotationKeepsTheChoiceAndFollowsTheTemplates) {
  OpenPortrait();
  Choose(IDC_CONV_KIND, u"Temperature");
  Choose(IDC_CONV_FROM, u"Kelvin");
  const std::string chosen = "Temperature: 1 Kelvin is -457.87 Fahrenheit";
  ASSERT_EQ(State(), chosen);
  EXPECT_EQ(ExpectAtTemplate(IDD_CONVERSION_PORTRAIT, "portrait"), 7);
  Run({platform::headless::RotateStep(), WaitStep(100)});
  ASSERT_EQ(GetSystemMetrics(SM_CXSCREEN), 320);
  EXPECT_EQ(State(), chosen);
  EXPECT_EQ(ExpectAtTemplate(IDD_CONVERSION_LANDSCAPE, "landscape"), 7);
  Shot("conversion-landscape");
  Run({platform::headless::RotateStep(), WaitStep(100)});
  EXPECT_EQ(State(), chosen);
  EXPECT_EQ(ExpectAtTemplate(IDD_CONVERSION_PORTRAIT, "portrait again"), 7);
}

TEST_F(ConversionPage, DoneAsksTheOwnerToCloseAndACloseEndsTheProgram) {
  OpenPortrait();
  ExpectDoneAndClose();
}

}  // namespace
