// The Conversion page's tables: for every kind, the value of one unit of each row in the
// unit of each column, as the texts the page shows.
#include "tools/conversion_tables.h"

namespace {

const WCHAR* const kAreas[9 * 9] = {
    // Acre → Square meter is the Acre → Square Yard cell times the Square Yard → Square
    // meter cell (4840.146 × 0.83612 = 4046.94), which the Square centimeter cell confirms.
    u"1", u"40469447.2", u"43560.950", u"6272777.16", u"0.004047", u"4046.94", u"0.00156", u"4840.146", u"1226.35",
    u"0", u"1", u"0.0011", u"0.155", u"0.0", u"0.0001", u"0", u"0.00012", u"0.00003",
    u"0.000023", u"929.03", u"1", u"144.0", u"0.00000001", u"0.0929", u"0", u"0.1111", u"0.0282",
    u"0.0000002", u"6.452", u"0.0069", u"1", u"0.0", u"0.000645", u"0", u"0.00077", u"0.0002",
    u"247.1", u"1.0e+010", u"10763910.3", u"1.55e+009", u"1", u"1000000", u"0.3861", u"1195999.98", u"303030.312",
    u"0.00025", u"10000", u"10.764", u"1550.003", u"0.000001", u"1", u"0.0000004", u"1.196", u"0.30303",
    u"639.99", u"2.59e+010", u"27878555.6", u"4.015e+009", u"2.59", u"2590002.6", u"1", u"3097643.06", u"784849.296",
    u"0.00021", u"8361.204", u"8.9999", u"1295.989", u"0.0000008", u"0.83612", u"0.0000003", u"1", u"0.253",
    u"0.000815", u"32999.9990", u"35.52", u"5115.010", u"0.0000033", u"3.3", u"0.0000013", u"3.9468", u"1",
};

const WCHAR* const kDistance[3 * 3] = {
    u"1", u"0.621388", u"0.54",
    u"1.609", u"1", u"0.869",
    u"1.852", u"1.1508", u"1",
};

const WCHAR* const kLength[5 * 5] = {
    u"1", u"0.0328", u"0.3937", u"0.01", u"0.0109",
    u"30.48", u"1", u"12", u"0.3048", u"0.3333",
    // Inch → Foot is one twelfth, the mirror of Foot → Inch "12", to the Inch row's precision.
    u"2.54", u"0.08333", u"1", u"0.0254", u"0.02778",
    u"100", u"3.28", u"39.37", u"1", u"1.0936",
    u"91.44", u"3.00", u"36.00", u"0.9144", u"1",
};

const WCHAR* const kSpeeds[3 * 3] = {
    u"1", u"0.2778", u"0.6214",
    u"3.6", u"1", u"2.237",
    u"1.609", u"0.447", u"1",
};

// What the temperature "1" of the row's scale reads on the column's scale, offsets included.
const WCHAR* const kTemperature[3 * 3] = {
    u"1", u"33.8", u"274.15",
    u"-17.22", u"1", u"255.93",
    u"-272.15", u"-457.87", u"1",
};

const WCHAR* const kVolumes[9 * 9] = {
    u"1", u"0.00022", u"0.000264", u"0.001", u"1", u"0.0352", u"0.0338", u"0.00176", u"0.00211",
    // Gal UK → Pink US is Gal UK → Pink UK times Pink UK → Pink US (8 × 1.20), close to
    // the mirror's 1 / 0.104.
    u"4546.10", u"1", u"1.20", u"4.546", u"4546.10", u"160", u"153.72", u"8", u"9.6",
    u"3785.4", u"0.832", u"1", u"3.7854", u"3785.41", u"133.228", u"127.998", u"6.66", u"8",
    u"1000", u"0.22", u"0.264", u"1", u"1000", u"35.195", u"33.813", u"1.759", u"2.114",
    u"1", u"0.00022", u"0.000264", u"0.001", u"1", u"0.0352", u"0.034", u"0.00176", u"0.0021",
    u"28.413", u"0.00625", u"0.0075", u"0.028", u"28.413", u"1", u"0.96", u"0.05", u"0.06",
    u"29.574", u"0.0065", u"0.0078", u"0.0296", u"29.574", u"1.04", u"1", u"0.052", u"0.0625",
    u"568.3", u"0.125", u"0.150", u"0.5683", u"568.3", u"20.0", u"19.216", u"1", u"1.20",
    u"473.1", u"0.104", u"0.125", u"0.473", u"473.1", u"16.65", u"15.997", u"0.832", u"1",
};

const WCHAR* const kWeight[5 * 5] = {
    u"1", u"0.001", u"0.035", u"0.0022", u"0.00016",
    u"1000", u"1", u"35.273", u"2.2", u"0.157",
    u"28.35", u"0.02835", u"1", u"0.0625", u"0.00446",
    u"453.6", u"0.4536", u"16", u"1", u"0.0714",
    u"6350.3", u"6.350", u"223.997", u"13.9998", u"1",
};

}  // namespace

const ConversionKind conversionKinds[CONVERSION_KINDS] = {
    {u"Areas", 9,
     {u"Acre", u"Square centimeter", u"Square Foots", u"Square Inch", u"Square kilometer", u"Square meter",
      u"Square mile", u"Square Yard", u"Tsubo"},
     kAreas},
    {u"Distance", 3, {u"Kilometer", u"Mile", u"NauticalMile"}, kDistance},
    {u"Length", 5, {u"Centimeter", u"Foot", u"Inch", u"Meter", u"Yard"}, kLength},
    {u"Speeds", 3, {u"kilometer/hour", u"meter/second", u"mile/hour"}, kSpeeds},
    {u"Temperature", 3, {u"Centigrade", u"Fahrenheit", u"Kelvin"}, kTemperature},
    {u"Volumes", 9,
     {u"Cubo centimeter", u"Gal UK", u"Gal US", u"Liter", u"Mililiter", u"Oz UK", u"Oz US", u"Pink UK", u"Pink US"},
     kVolumes},
    {u"Weight", 5, {u"Gram", u"Kilogram", u"Ounce", u"Pound", u"Stone"}, kWeight},
};

// Length, Areas, Speeds, Volumes, Weight, Temperature, Distance.
const int conversionKindsAdded[CONVERSION_KINDS] = {2, 0, 3, 5, 6, 4, 1};

const WCHAR* ConversionCell(int kind, int from, int to) {
  if (kind < 0 || kind >= CONVERSION_KINDS) return nullptr;
  const ConversionKind& k = conversionKinds[kind];
  if (from < 0 || from >= k.unitCount || to < 0 || to >= k.unitCount) return nullptr;
  return k.cells[from * k.unitCount + to];
}
