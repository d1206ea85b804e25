#!/usr/bin/python3
"""Writes xlsx workbooks that unpack to far more than they hold, to measure
the memory a read of each takes (see the guide's performance page):
rows100mb.xlsx (100 MB of <row/>), cells100mb.xlsx (a row of 100 MB of <c/>),
claims1e9.xlsx (under a kilobyte, its sheet cut short but saying it unpacks
to 10^9 bytes) and rows1gb.xlsx (1 GB of <row/>).
Usage: xlsx_bombs.py FOLDER"""
import os
import struct
import sys
import zipfile

MAIN = "http://schemas.openxmlformats.org/spreadsheetml/2006/main"
REL = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
WORKBOOK = (f'<workbook xmlns="{MAIN}" xmlns:r="{REL}"><sheets>'
            '<sheet name="Sheet1" sheetId="1" r:id="rId1"/></sheets></workbook>')
RELS = ('<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
        f'<Relationship Id="rId1" Type="{REL}/worksheet" Target="worksheets/sheet1.xml"/></Relationships>')
SHEET = "xl/worksheets/sheet1.xml"


def workbook(path, head, piece, size, tail):
    """A workbook whose sheet is head, piece repeated to size bytes, and tail."""
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("xl/workbook.xml", WORKBOOK)
        z.writestr("xl/_rels/workbook.xml.rels", RELS)
        with z.open(SHEET, "w", force_zip64=size > 2**31) as sheet:
            sheet.write(head.encode())
            if piece:
                block = (piece * (2**20 // len(piece))).encode()
                for _ in range(size // len(block)):
                    sheet.write(block)
            sheet.write(tail.encode())


def claiming(path, size):
    """Says, in its local header and central directory, that the sheet unpacks to size bytes."""
    data = bytearray(open(path, "rb").read())
    name = SHEET.encode()
    at = 0
    while (at := data.find(b"PK", at)) >= 0:
        if data[at:at + 4] == b"PK\x03\x04" and data[at + 30:at + 30 + len(name)] == name:
            struct.pack_into("<I", data, at + 22, size)
        if data[at:at + 4] == b"PK\x01\x02" and data[at + 46:at + 46 + len(name)] == name:
            struct.pack_into("<I", data, at + 24, size)
        at += 2
    open(path, "wb").write(data)


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    start = f'<worksheet xmlns="{MAIN}"><sheetData>'
    end = "</sheetData></worksheet>"
    workbook(os.path.join(folder, "rows100mb.xlsx"), start, "<row/>", 100 * 2**20, end)
    workbook(os.path.join(folder, "cells100mb.xlsx"), start + "<row>", "<c/>", 100 * 2**20, "</row>" + end)
    cut = os.path.join(folder, "claims1e9.xlsx")
    workbook(cut, start + '<row r="1">', "", 0, "")
    claiming(cut, 10**9)
    workbook(os.path.join(folder, "rows1gb.xlsx"), start, "<row/>", 2**30, end)


main()
