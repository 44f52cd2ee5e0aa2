"""Generated data files hv.dat for the window benchmark.

Two shapes: every Item distinct, or eight Items with four Statuses. The
other fields are varied and partly non-ASCII. Rows are produced top row
first, in the fields' column order; the file itself is written by the
end-to-end tests' writer (tests/e2e/datafile.py), with the keys the program
describes (tests/e2e/fields.py).
"""
import os
import random
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                "..", "..", "tests", "e2e"))
try:
    import datafile  # noqa: E402  (the end-to-end tests' writer of hv.dat)
    from fields import KEYS  # noqa: E402
except FileNotFoundError as missing:
    sys.exit("the fields' description is missing (%s): build the target "
             "halvenor_e2e_fields_json (./scripts/build.sh does), or name the file in "
             "HALVENOR_FIELDS" % missing.filename)

EIGHT_ITEMS = ["Venue", "Catering", "Band", "Flowers", "Photographer", "Cake", "Invitations",
               "Transport"]
FOUR_STATUSES = ["Asked", "Booked", "Paid", "Cancelled"]
THINGS = ["Chairs", "Tables", "Marquee", "Lighting", "Sound desk", "Napkins", "Glasses",
          "Place cards", "Candles", "Heaters", "Dance floor", "Coach", "Crèche", "Fireworks",
          "Guest book", "Ribbons", "Balloons", "Stage", "Cloakroom", "Parking signs"]
STATUSES = FOUR_STATUSES + ["Quoted", "Waiting", "Delivered", ""]
SUPPLIERS = ["Old Mill", "Sugar & Co", "Blumen Müller", "Café Olé", "Łódź Events",
             "Smith Brothers", "Ζαχαροπλαστείο Νίκος", "North Hire", "Nordström Ljud",
             "Hôtel du Lac", ""]
CONTACTS = ["Ann Roe", "José Núñez", "Zoë Clarke", "Bjørn Å.", "Priya Shah", "Tom Webb", ""]
NOTES = ["Deposit paid", "Lemon, três camadas", "Call after 5pm", "Needs a van — 3.5 t",
         "Vegetarian × 12", "Invoice sent", "Confirm numbers a week before", "", ""]
SHAPES = ("eight", "distinct")
SHAPE_TITLES = {"eight": "eight distinct Items", "distinct": "every Item distinct"}


def rows(shape, count, seed=1):
    """The table's rows, top row first."""
    rnd = random.Random("%s-%d-%d" % (shape, count, seed))
    if shape == "distinct":
        numbers = list(range(count))
        rnd.shuffle(numbers)
    result = []
    for i in range(count):
        if shape == "eight":
            item = EIGHT_ITEMS[rnd.randrange(8)]
            status = FOUR_STATUSES[rnd.randrange(4)]
        else:
            item = "%s %06d" % (THINGS[numbers[i] % len(THINGS)], numbers[i])
            status = rnd.choice(STATUSES)
        cost = rnd.choice(["", "%d" % rnd.randrange(20, 5000),
                           "%d.%02d" % (rnd.randrange(5, 900), rnd.randrange(100))])
        date = rnd.choice(["", "2026-%02d-%02d" % (rnd.randrange(1, 13), rnd.randrange(1, 29))])
        supplier = rnd.choice(SUPPLIERS)
        contact = rnd.choice(CONTACTS)
        detail = rnd.choice(["", "01%03d %06d" % (rnd.randrange(1000), rnd.randrange(10 ** 6)),
                             "orders%d@example.org" % rnd.randrange(100)])
        notes = rnd.choice(NOTES)
        result.append([item, status, cost, date, supplier, contact, detail, notes])
    # The top row must not already be first in Item order, so that sorting by
    # Item visibly changes the first rows.
    if count > 1:
        first = min(range(count), key=lambda r: result[r][0].lower())
        if result[0][0].lower() == result[first][0].lower():
            other = next((r for r in range(count) if result[r][0] != result[0][0]), None)
            if other is not None:
                result[0], result[other] = result[other], result[0]
    return result


data_file = datafile.data_file  # the bytes of hv.dat for rows given top row first
_FIRST_KEY = ("%s=" % KEYS[0]).encode("ascii")


def entry_count(data):
    """How many entries the bytes of a data file hold: each entry's block
    starts with the first field's key on a line of its own."""
    return data.count(b"\r\n" + _FIRST_KEY) + (1 if data.startswith(_FIRST_KEY) else 0)
