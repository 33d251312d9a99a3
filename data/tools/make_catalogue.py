#!/usr/bin/python3
"""Writes data/install/timezone.ini, the city time-zone catalogue, from the system's tz database,
and data/install/plugin.ini, the two cities a new installation shows, copied from it.

Run with Debian's /usr/bin/python3 (package tzdata supplies the database):
    /usr/bin/python3 data/tools/make_catalogue.py [DIRECTORY]    (default: data/install)

Each city gets the rule in force in YEAR: its standard offset and, where the zone keeps
daylight saving, the month and Sunday (1-4 = first to fourth, 5 = last) of both changes as
the zone really makes them in YEAR. The program applies a change at 00:00 UTC of that Sunday
instead of at the zone's local hour, so around every change its clock may differ from the
real one for some hours; timezones/tests/catalogue_test.cpp measures that.

The record can only say "nth or last Sunday, a shift of whole hours" (the program adds the
daylight bias in whole hours). Cities whose real rule is something else are mapped to the
nearest such rule for YEAR, the year the catalogue is used in (APPROXIMATED below; the
script checks the list against the database, so it stays true):

  Jerusalem            daylight saving starts on the Friday before the last Sunday of March;
                       mapped to the last Sunday (two days late).
  Cairo                starts on the last Friday of April, ends at 24:00 of the last
                       Thursday of October; mapped to the Sundays nearest to YEAR's dates
                       (in 2027 the first Sunday of May and the last Sunday of October).
  Santiago,            changes at 24:00 of the Saturday before the first Sunday on or after
  Easter Island        the 2nd of April and of September; mapped to the first Sunday, which
                       is a week early in years when the 1st is a Sunday (not 2027).
  Havana               see CHANGED_IN_YEAR.

Zones left out (LEFT_OUT): Lord Howe Island, whose daylight shift is 30 minutes; no record
the program reads can give its summer time, so it would be wrong half the year.

Zones that change their rule during YEAR (CHANGED_IN_YEAR, also checked): Havana stays on
-04 from March 2026 until November 2027 and then returns to its yearly rule (second Sunday
of March to first Sunday of November). It gets that yearly rule with daylight saving
starting on the first Sunday of January, so that YEAR is right but for its first two days;
from the next year on, its first ten weeks are an hour off and the catalogue is due anew.
A zone that moves to a fixed offset gets that offset.

The output depends only on this file and the tz database: no clock is read.
"""

import calendar
import functools
import os
import struct
import sys
from datetime import datetime, timedelta, timezone
from zoneinfo import ZoneInfo

YEAR = 2027
MAX_CITIES = 131     # the program lists at most this many sections
MAX_NAME_BYTES = 19  # a section name must fit a 20-byte buffer with its NUL
TZI_CHARS = 131      # 44 two-digit tokens and 43 commas

# (section name, tz database zone), west to east; the file keeps this order.
CITIES = [
    ("Pago Pago", "Pacific/Pago_Pago"),
    ("Honolulu", "Pacific/Honolulu"),
    ("Papeete", "Pacific/Tahiti"),
    ("Rarotonga", "Pacific/Rarotonga"),
    ("Marquesas", "Pacific/Marquesas"),
    ("Anchorage", "America/Anchorage"),
    ("Los Angeles", "America/Los_Angeles"),
    ("San Francisco", "America/Los_Angeles"),
    ("Seattle", "America/Los_Angeles"),
    ("Vancouver", "America/Vancouver"),
    ("Denver", "America/Denver"),
    ("Phoenix", "America/Phoenix"),
    ("Calgary", "America/Edmonton"),
    ("Chicago", "America/Chicago"),
    ("Winnipeg", "America/Winnipeg"),
    ("Mexico City", "America/Mexico_City"),
    ("Guatemala City", "America/Guatemala"),
    ("Easter Island", "Pacific/Easter"),
    ("New York", "America/New_York"),
    ("Washington", "America/New_York"),
    ("Boston", "America/New_York"),
    ("Miami", "America/New_York"),
    ("Toronto", "America/Toronto"),
    ("Havana", "America/Havana"),
    ("Nassau", "America/Nassau"),
    ("Cancun", "America/Cancun"),
    ("Kingston", "America/Jamaica"),
    ("Panama", "America/Panama"),
    ("Bogota", "America/Bogota"),
    ("Lima", "America/Lima"),
    ("Quito", "America/Guayaquil"),
    ("Halifax", "America/Halifax"),
    ("Bermuda", "Atlantic/Bermuda"),
    ("Santo Domingo", "America/Santo_Domingo"),
    ("San Juan", "America/Puerto_Rico"),
    ("Caracas", "America/Caracas"),
    ("La Paz", "America/La_Paz"),
    ("Manaus", "America/Manaus"),
    ("Santiago", "America/Santiago"),
    ("St. John's", "America/St_Johns"),
    ("Buenos Aires", "America/Argentina/Buenos_Aires"),
    ("Sao Paulo", "America/Sao_Paulo"),
    ("Montevideo", "America/Montevideo"),
    ("Asuncion", "America/Asuncion"),
    ("Nuuk", "America/Nuuk"),
    ("Fernando de Noronha", "America/Noronha"),
    ("South Georgia", "Atlantic/South_Georgia"),
    ("Azores", "Atlantic/Azores"),
    ("Cape Verde", "Atlantic/Cape_Verde"),
    ("London", "Europe/London"),
    ("Dublin", "Europe/Dublin"),
    ("Lisbon", "Europe/Lisbon"),
    ("Reykjavik", "Atlantic/Reykjavik"),
    ("Canary Islands", "Atlantic/Canary"),
    ("Casablanca", "Africa/Casablanca"),
    ("Dakar", "Africa/Dakar"),
    ("Paris", "Europe/Paris"),
    ("Berlin", "Europe/Berlin"),
    ("Rome", "Europe/Rome"),
    ("Madrid", "Europe/Madrid"),
    ("Amsterdam", "Europe/Amsterdam"),
    ("Brussels", "Europe/Brussels"),
    ("Vienna", "Europe/Vienna"),
    ("Zurich", "Europe/Zurich"),
    ("Stockholm", "Europe/Stockholm"),
    ("Oslo", "Europe/Oslo"),
    ("Copenhagen", "Europe/Copenhagen"),
    ("Prague", "Europe/Prague"),
    ("Warsaw", "Europe/Warsaw"),
    ("Budapest", "Europe/Budapest"),
    ("Belgrade", "Europe/Belgrade"),
    ("Lagos", "Africa/Lagos"),
    ("Algiers", "Africa/Algiers"),
    ("Athens", "Europe/Athens"),
    ("Helsinki", "Europe/Helsinki"),
    ("Kyiv", "Europe/Kyiv"),
    ("Bucharest", "Europe/Bucharest"),
    ("Istanbul", "Europe/Istanbul"),
    ("Cairo", "Africa/Cairo"),
    ("Jerusalem", "Asia/Jerusalem"),
    ("Beirut", "Asia/Beirut"),
    ("Johannesburg", "Africa/Johannesburg"),
    ("Cape Town", "Africa/Johannesburg"),
    ("Moscow", "Europe/Moscow"),
    ("Nairobi", "Africa/Nairobi"),
    ("Riyadh", "Asia/Riyadh"),
    ("Doha", "Asia/Qatar"),
    ("Baghdad", "Asia/Baghdad"),
    ("Tehran", "Asia/Tehran"),
    ("Dubai", "Asia/Dubai"),
    ("Baku", "Asia/Baku"),
    ("Tbilisi", "Asia/Tbilisi"),
    ("Mauritius", "Indian/Mauritius"),
    ("Kabul", "Asia/Kabul"),
    ("Karachi", "Asia/Karachi"),
    ("Tashkent", "Asia/Tashkent"),
    ("Almaty", "Asia/Almaty"),
    ("New Delhi", "Asia/Kolkata"),
    ("Mumbai", "Asia/Kolkata"),
    ("Colombo", "Asia/Colombo"),
    ("Kathmandu", "Asia/Kathmandu"),
    ("Dhaka", "Asia/Dhaka"),
    ("Yangon", "Asia/Yangon"),
    ("Bangkok", "Asia/Bangkok"),
    ("Jakarta", "Asia/Jakarta"),
    ("Ho Chi Minh City", "Asia/Ho_Chi_Minh"),
    ("Beijing", "Asia/Shanghai"),
    ("Hong Kong", "Asia/Hong_Kong"),
    ("Singapore", "Asia/Singapore"),
    ("Kuala Lumpur", "Asia/Kuala_Lumpur"),
    ("Taipei", "Asia/Taipei"),
    ("Manila", "Asia/Manila"),
    ("Perth", "Australia/Perth"),
    ("Eucla", "Australia/Eucla"),
    ("Tokyo", "Asia/Tokyo"),
    ("Seoul", "Asia/Seoul"),
    ("Darwin", "Australia/Darwin"),
    ("Adelaide", "Australia/Adelaide"),
    ("Brisbane", "Australia/Brisbane"),
    ("Sydney", "Australia/Sydney"),
    ("Melbourne", "Australia/Melbourne"),
    ("Hobart", "Australia/Hobart"),
    ("Guam", "Pacific/Guam"),
    ("Noumea", "Pacific/Noumea"),
    ("Norfolk Island", "Pacific/Norfolk"),
    ("Auckland", "Pacific/Auckland"),
    ("Fiji", "Pacific/Fiji"),
    ("Chatham Islands", "Pacific/Chatham"),
    ("Apia", "Pacific/Apia"),
    ("Nuku'alofa", "Pacific/Tongatapu"),
    ("Kiritimati", "Pacific/Kiritimati"),
]

# The two cities of a new installation: the Clocks page's left and right lists.
DEFAULT_CITIES = ("London", "New York")

# Cities whose real rule is not "nth or last Sunday, whole-hour shift" (see the top).
APPROXIMATED = {"Jerusalem", "Cairo", "Santiago", "Easter Island", "Havana"}
# Cities whose zone changes its rule during YEAR (see the top).
CHANGED_IN_YEAR = {"Havana"}
# Zones with offsets in use that no record can follow, so no city stands for them.
LEFT_OUT = {"Australia/Lord_Howe"}
# YEAR and the years after it, over which a mapped rule must keep giving the zone's own dates.
CHECK_YEARS = range(YEAR, YEAR + 6)


def utc(y, m=1, d=1, h=0):
    return datetime(y, m, d, h, tzinfo=timezone.utc)


def offset_minutes(zone, instant):
    return int(instant.astimezone(zone).utcoffset().total_seconds()) // 60


def transitions(zone, start, end):
    """(instant, old offset, new offset) of every offset change in (start, end], to the minute.
    Steps a day at a time: no zone changes its offset twice within one day."""
    found = []
    step = timedelta(days=1)
    t, before = start, offset_minutes(zone, start)
    while t < end:
        nxt = min(t + step, end)
        after = offset_minutes(zone, nxt)
        if after != before:
            lo, hi = t, nxt  # the change lies in (lo, hi]
            while hi - lo > timedelta(minutes=1):
                mid = lo + (hi - lo) / 2
                mid = mid.replace(second=0, microsecond=0)
                if mid <= lo:
                    mid = lo + timedelta(minutes=1)
                if offset_minutes(zone, mid) == before:
                    lo = mid
                else:
                    hi = mid
            found.append((hi, before, after))
            before = after
        t = nxt
    return found


def sunday_rule(day):
    """(month, week) naming the Sunday `day`: week 1-4, or 5 when it is the month's last."""
    length = calendar.monthrange(day.year, day.month)[1]
    return day.month, 5 if day.day + 7 > length else (day.day + 6) // 7


def rule_sunday(year, month, week):
    """The date of the rule's Sunday in year."""
    length = calendar.monthrange(year, month)[1]
    sundays = [d for d in range(1, length + 1) if calendar.weekday(year, month, d) == 6]
    return datetime(year, month, sundays[-1] if week == 5 else sundays[week - 1]).date()


def nearest_sunday(day):
    """The Sunday nearest to day (Monday-Wednesday: the one before; Thursday-Saturday: after)."""
    back = (day.weekday() + 1) % 7  # days since the last Sunday
    return day - timedelta(days=back) if back <= 3 else day + timedelta(days=7 - back)


def local_change(change):
    """The wall time just before a change, in the offset it leaves: the zone's own date of it."""
    instant, before, _ = change
    return (instant + timedelta(minutes=before)).replace(tzinfo=None)


@functools.lru_cache(maxsize=None)
def year_changes(zone_name, year):
    return tuple(transitions(ZoneInfo(zone_name), utc(year), utc(year + 1)))


def change_sunday(change):
    """The Sunday of a change: its local date, or else its UTC date (zones whose rule is set
    in UTC, such as Nuuk at 01:00 UTC, change late on the Saturday by their own clock);
    None when neither is a Sunday."""
    for day in (local_change(change).date(), change[0].date()):
        if day.weekday() == 6:
            return day
    return None


def zone_rule(name, zone_name):
    """The record's fields for one city, and notes on how exactly it fits."""
    zone = ZoneInfo(zone_name)
    changes = list(year_changes(zone_name, YEAR))
    start_offset, end_offset = offset_minutes(zone, utc(YEAR)), offset_minutes(zone, utc(YEAR + 1))
    if start_offset == end_offset:
        return yearly_rule(name, zone_name, changes, YEAR)
    # The rule changes this year: a fixed offset from the last change on, or a yearly rule
    # that resumes; the latter is taken from the next year.
    last = changes[-1][0]
    if not transitions(zone, last, last + timedelta(days=366)):
        return fixed_rule(end_offset), {"changed"}
    fields, notes = yearly_rule(name, zone_name, list(year_changes(zone_name, YEAR + 1)), YEAR + 1)
    if start_offset == -(fields["bias"] + fields["daylight"]):
        fields["dst"] = (1, 1, 0, 0)  # on daylight time since the year began
        notes.add("dates differ")
    return fields, notes | {"changed"}


def fixed_rule(offset):
    return {"bias": -offset, "daylight": 0, "std": (0, 0, 0, 0), "dst": (0, 0, 0, 0)}


def yearly_rule(name, zone_name, changes, year):
    """The record's fields for the two changes a zone makes in `year` (none: a fixed offset)."""
    if not changes:
        return fixed_rule(offset_minutes(ZoneInfo(zone_name), utc(year))), set()
    if len(changes) != 2 or {changes[0][1], changes[0][2]} != {changes[1][1], changes[1][2]}:
        sys.exit(f"{name}: {zone_name} has {len(changes)} changes in {year}; no rule fits")
    notes = set()
    standard = min(changes[0][1], changes[0][2])
    summer = max(changes[0][1], changes[0][2])
    if summer - standard != 60:
        sys.exit(f"{name}: {zone_name} shifts by {summer - standard} minutes; the record "
                 "cannot say so (leave the zone out)")
    fields = {"bias": -standard, "daylight": -(summer - standard)}
    for change in changes:
        wall = local_change(change)
        day = change_sunday(change)
        if day is None:
            notes.add("weekday")
            day = nearest_sunday(wall.date())
        month, week = sunday_rule(day)
        key = "dst" if change[2] == summer else "std"
        fields[key] = (month, week, wall.hour, wall.minute)
        # Does the mapped rule keep naming the zone's own dates in the coming years?
        for check in CHECK_YEARS:
            real = [c for c in year_changes(zone_name, check) if c[2] == change[2]]
            if len(real) != 1 or change_sunday(real[0]) != rule_sunday(check, month, week):
                notes.add(f"dates differ in {check}")
    return fields, notes


def tzi_text(fields):
    def date(d):  # wYear, wMonth, wDayOfWeek (Sunday), wDay (week), wHour, wMinute, 0, 0
        month, week, hour, minute = d
        return (0, month, 0, week, hour, minute, 0, 0)
    record = struct.pack("<iii8H8H", fields["bias"], 0, fields["daylight"],
                         *date(fields["std"]), *date(fields["dst"]))
    text = ",".join(f"{b:02x}" for b in record)
    assert len(record) == 44 and len(text) == TZI_CHARS, text
    return text


def offsets_in_use():
    """Every UTC offset that a populated zone of the database shows at some time of YEAR."""
    used = {}
    with open("/usr/share/zoneinfo/zone1970.tab", encoding="utf-8") as tab:
        for line in tab:
            if line.startswith("#") or not line.strip():
                continue
            zone_name = line.split("\t")[2].strip()
            if zone_name in LEFT_OUT:
                continue
            zone = ZoneInfo(zone_name)
            seen = {offset_minutes(zone, utc(YEAR))}
            seen |= {c[2] for c in year_changes(zone_name, YEAR)}
            for offset in seen:
                used.setdefault(offset, zone_name)
    return used


def check_names():
    names = [name for name, _ in CITIES]
    if len(names) > MAX_CITIES:
        sys.exit(f"{len(names)} cities; the program lists at most {MAX_CITIES}")
    if len(set(names)) != len(names):
        sys.exit("a city is listed twice")
    folded = sorted(n.lower() for n in names)
    for name in names:
        raw = name.encode("ascii")
        if len(raw) > MAX_NAME_BYTES or name != name.strip() or any(c in name for c in "[]=#+"):
            sys.exit(f"section name {name!r} does not fit the catalogue")
    # The Clocks page restores a saved city by prefix: no name may begin another one.
    for a, b in zip(folded, folded[1:]):
        if b.startswith(a):
            sys.exit(f"{a!r} begins {b!r}; a saved choice would be ambiguous")


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(here), "install")
    out_path = os.path.join(out_dir, "timezone.ini")
    check_names()
    approximated, changed, lines, tzis = set(), set(), [], {}
    shown = set()
    for name, zone_name in CITIES:
        fields, notes = zone_rule(name, zone_name)
        if "changed" in notes:
            changed.add(name)
        if notes - {"changed"}:
            approximated.add(name)
        bias = -fields["bias"]
        shown.add(bias)
        if fields["dst"][0]:
            shown.add(bias - fields["daylight"])
        tzis[name] = tzi_text(fields)
        lines += [f"[{name}]", f"TZI={tzis[name]}", f"zone={zone_name}", ""]
    if approximated != APPROXIMATED:
        sys.exit(f"approximated rules: {sorted(approximated)}; the list says {sorted(APPROXIMATED)}")
    if changed != CHANGED_IN_YEAR:
        sys.exit(f"rules changed in {YEAR}: {sorted(changed)}; the list says {sorted(CHANGED_IN_YEAR)}")
    missing = {o: z for o, z in offsets_in_use().items() if o not in shown}
    if missing:
        sys.exit("offsets in use without a city: " +
                 ", ".join(f"{o // 60:+03d}:{abs(o) % 60:02d} ({z})" for o, z in sorted(missing.items())))
    write_catalogue(out_path, lines)
    write_chosen_cities(os.path.join(out_dir, "plugin.ini"), tzis)
    print(f"{out_path}: {len(CITIES)} cities, {len(shown)} offsets")


def write_catalogue(out_path, lines):
    with open("/usr/share/zoneinfo/tzdata.zi", encoding="utf-8") as zi:
        version = zi.readline().split()[-1]
    header = [
        "# City time-zone catalogue: one section per city with its TZI text; other keys",
        "# are not read by the program. Made by data/tools/make_catalogue.py from tz database",
        f"# {version} for the rules of {YEAR}; edit the script, not this file.",
        "",
    ]
    os.makedirs(os.path.dirname(os.path.abspath(out_path)), exist_ok=True)
    with open(out_path, "w", encoding="ascii", newline="\n") as out:
        out.write("\n".join(header + lines))


def write_chosen_cities(out_path, tzis):
    """The installed choice of the two Clocks page cities, "name" above "TZI" in each section:
    the Today item reads only the first 127 characters of the TZI line, and the rest of that
    line, read as a line of its own, must come after the key it looks for."""
    lines = []
    for section, name in zip(("plugin1", "plugin2"), DEFAULT_CITIES):
        lines += [f"[{section}]", f"name={name}", f"TZI={tzis[name]}"]
    with open(out_path, "w", encoding="ascii", newline="\n") as out:
        out.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
