#!/usr/bin/env python3
"""Reads a calendar feed with the icalendar package (an iCalendar reader of its
own, apart from libical) and prints one line per event: summary, start, end,
location and class, separated by " | ", starts with their zone's name."""
import sys

import icalendar


def when(prop):
    value = prop.dt
    zone = getattr(value, "tzinfo", None)
    text = value.isoformat()
    if zone is not None:
        text += " " + str(getattr(zone, "zone", None) or getattr(zone, "key", None) or value.tzname())
    return text


with open(sys.argv[1], "rb") as f:
    calendar = icalendar.Calendar.from_ical(f.read())
zones = [str(z.get("TZID")) for z in calendar.walk("VTIMEZONE")]
print("zones: " + ",".join(zones))
for event in calendar.walk("VEVENT"):
    print(" | ".join([str(event.get("SUMMARY")), when(event.get("DTSTART")), when(event.get("DTEND")),
                      str(event.get("LOCATION", "")), str(event.get("CLASS", ""))]))
