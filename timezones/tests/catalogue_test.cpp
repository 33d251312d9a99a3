// placeholder
#include <gtest/gtest.h>
TEST(Catalogue, Placeholder) {}
