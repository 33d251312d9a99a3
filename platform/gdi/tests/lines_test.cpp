// Lines: which pixels a polyline and LineTo paint, pens, and the damage they report.
#include <set>
#include <utility>
#include <vector>

#include "platform/gdi/tests/screen.h"

using gditest::Screen;

namespace {

std::set<std::pair<int, int>> Painted(const Screen& s) {
  std::set<std::pair<int, int>> out;
  for (int y = 0; y < s.surface.height; ++y)
    for (int x = 0; x < s.surface.width; ++x)
      if (s.Ink(x, y)) out.insert({x, y});
  return out;
}

}  // namespace

TEST(Polyline, PaintsEveryPointButTheLast) {
  struct Case { const char* name; std::vector<POINT> points; std::set<std::pair<int, int>> expect; } cases[] = {
      {"horizontal", {{2, 5}, {6, 5}}, {{2, 5}, {3, 5}, {4, 5}, {5, 5}}},
      {"leftwards", {{6, 5}, {2, 5}}, {{6, 5}, {5, 5}, {4, 5}, {3, 5}}},
      {"vertical", {{3, 1}, {3, 4}}, {{3, 1}, {3, 2}, {3, 3}}},
      {"upwards", {{3, 4}, {3, 1}}, {{3, 4}, {3, 3}, {3, 2}}},
      {"diagonal", {{1, 1}, {4, 4}}, {{1, 1}, {2, 2}, {3, 3}}},
      {"anti-diagonal", {{4, 1}, {1, 4}}, {{4, 1}, {3, 2}, {2, 3}}},
      {"corner keeps the joint", {{1, 1}, {4, 1}, {4, 3}}, {{1, 1}, {2, 1}, {3, 1}, {4, 1}, {4, 2}}},
      {"closed kite paints its start once", {{5, 1}, {6, 2}, {5, 3}, {4, 2}, {5, 1}},
       {{5, 1}, {6, 2}, {5, 3}, {4, 2}}},
      {"coinciding points paint nothing", {{3, 3}, {3, 3}}, {}},
      {"second hand: four equal points then the tip", {{2, 2}, {2, 2}, {2, 2}, {2, 2}, {2, 6}},
       {{2, 2}, {2, 3}, {2, 4}, {2, 5}}},
  };
  for (const Case& c : cases) {
    Screen s(10, 10);
    EXPECT_TRUE(Polyline(s.dc, c.points.data(), int(c.points.size()))) << c.name;
    EXPECT_EQ(Painted(s), c.expect) << c.name;
  }
}

// Halfway rows round down the screen: y = x / 4 steps at x = 2 and x = 6.
TEST(Polyline, ShallowSlopeStepsLikeBresenham) {
  Screen s(12, 6);
  POINT p[2] = {{0, 0}, {8, 2}};
  Polyline(s.dc, p, 2);
  std::set<std::pair<int, int>> expect = {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 2}, {7, 2}};
  EXPECT_EQ(Painted(s), expect);
}

TEST(Polyline, FewerThanTwoPointsIsAnError) {
  Screen s(8, 8);
  POINT one{3, 3};
  EXPECT_FALSE(Polyline(s.dc, &one, 1));
  EXPECT_FALSE(Polyline(s.dc, nullptr, 2));
  EXPECT_EQ(s.InkIn({0, 0, 8, 8}), 0);
}

TEST(LineTo, StopsShortOfTheEndAndMovesThere) {
  Screen s(10, 10);
  MoveToEx(s.dc, 1, 1, nullptr);
  LineTo(s.dc, 5, 1);
  LineTo(s.dc, 5, 4);
  POINT at{};
  GetCurrentPositionEx(s.dc, &at);
  EXPECT_EQ(at.x, 5);
  EXPECT_EQ(at.y, 4);
  EXPECT_TRUE(s.Ink(5, 1));   // the first line's end is painted as the second line's start
  EXPECT_TRUE(s.Ink(5, 3));
  EXPECT_FALSE(s.Ink(5, 4));  // the final end is not
  EXPECT_EQ(s.InkIn({0, 0, 10, 10}), 7);
}

TEST(Pens, ColourStyleAndWidth) {
  Screen s(60, 12);
  HPEN red = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
  HGDIOBJ old = SelectObject(s.dc, red);
  POINT a[2] = {{0, 1}, {10, 1}};
  Polyline(s.dc, a, 2);
  EXPECT_EQ(s.At(0, 1), 0x00FF0000u);

  SelectObject(s.dc, GetStockObject(NULL_PEN));
  POINT b[2] = {{0, 3}, {10, 3}};
  Polyline(s.dc, b, 2);
  EXPECT_EQ(s.InkIn({0, 3, 60, 4}), 0);

  HPEN dash = CreatePen(PS_DASH, 1, 0);
  SelectObject(s.dc, dash);
  POINT c[2] = {{0, 5}, {48, 5}};
  Polyline(s.dc, c, 2);
  EXPECT_EQ(s.InkIn({0, 5, 60, 6}), 36);  // two dashes of 18
  EXPECT_FALSE(s.Ink(20, 5));

  HPEN wide = CreatePen(PS_SOLID, 3, 0);
  SelectObject(s.dc, wide);
  POINT d[2] = {{10, 9}, {20, 9}};
  Polyline(s.dc, d, 2);
  EXPECT_TRUE(s.Ink(10, 8) && s.Ink(10, 10) && s.Ink(9, 9));
  EXPECT_FALSE(s.Ink(10, 7) || s.Ink(10, 11));

  SelectObject(s.dc, old);
  for (HPEN p : {red, dash, wide}) EXPECT_TRUE(DeleteObject(p));
}

// The damage is the line's box cut to the clip: it holds all the ink and nothing outside.
TEST(Lines, DamageIsTheLineBoxInsideTheClip) {
  Screen s(40, 40, POINT{5, 5}, RECT{0, 0, 20, 40});
  POINT p[3] = {{2, 2}, {30, 2}, {30, 10}};
  Polyline(s.dc, p, 3);
  RECT ink{7, 7, 20, 8};  // the vertical part lies right of the clip
  EXPECT_TRUE(gditest::Same(s.InkBox(), ink)) << gditest::Show(s.InkBox());
  EXPECT_TRUE(gditest::Same(s.surface.damage, RECT{7, 7, 20, 15})) << gditest::Show(s.surface.damage);
}
