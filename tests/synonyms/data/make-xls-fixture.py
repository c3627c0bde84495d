#!/usr/bin/python3
"""Writes synonyms.xls, the small Excel 97-2003 sheet the import tests read.

Needs Debian's python3-xlwt. Run from this folder: ./make-xls-fixture.py
Sheet 1 holds the synonyms; sheet 2 must never be read.
"""
import xlwt

ROWS = [
    ["big", "large", "huge", "", "great"],
    ["  NEW YORK ", "big apple"],
    ["small", "little", "", "", "", "", "", "", "", "tiny"],
    ["o'clock", "hour"],
    ["seven", 7],
]

book = xlwt.Workbook(encoding="utf-8")
sheet = book.add_sheet("Synonyms")
for r, row in enumerate(ROWS):
    for c, value in enumerate(row):
        if value != "":
            sheet.write(r, c, value)
# Row 7 (after the empty row 6) is past the end of the data.
sheet.write(6, 0, "after")
other = book.add_sheet("Other")
other.write(0, 0, "wrong sheet")
book.save("synonyms.xls")
