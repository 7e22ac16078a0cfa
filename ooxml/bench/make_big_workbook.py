#!/usr/bin/env python3
"""Writes a workbook whose single sheet holds about TARGET_MB megabytes of XML (default 200):
rows of ten cells, numbers, shared-string references and formulas, deflated like real files.

Usage: make_big_workbook.py OUTPUT.xlsx [TARGET_MB]"""
import sys
import zipfile

MAIN = "http://schemas.openxmlformats.org/spreadsheetml/2006/main"
REL = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
PKG = "http://schemas.openxmlformats.org/package/2006/relationships"
COLUMNS = "ABCDEFGHIJ"


def row_xml(number):
    cells = []
    for index, column in enumerate(COLUMNS):
        ref = f"{column}{number}"
        if index == 0:
            cells.append(f'<c r="{ref}" t="s"><v>{number % 977}</v></c>')
        elif index == 9:
            cells.append(f'<c r="{ref}"><f>SUM(B{number}:I{number})</f><v>{number * 3.25}</v></c>')
        else:
            cells.append(f'<c r="{ref}" s="{index % 3}"><v>{(number * 7919 + index * 104729) % 1000003 / 100}</v></c>')
    return f'<row r="{number}" spans="1:10">{"".join(cells)}</row>\n'


def write_sheet(archive, target_bytes):
    written = 0
    with archive.open("xl/worksheets/sheet1.xml", "w", force_zip64=True) as sheet:
        head = f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<worksheet xmlns="{MAIN}" xmlns:r="{REL}"><sheetData>\n'
        sheet.write(head.encode())
        number = 1
        while written < target_bytes:
            chunk = "".join(row_xml(n) for n in range(number, number + 1000)).encode()
            sheet.write(chunk)
            written += len(chunk)
            number += 1000
        sheet.write(b"</sheetData></worksheet>")
    return number - 1


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    target = int(sys.argv[2]) if len(sys.argv) == 3 else 200
    with zipfile.ZipFile(sys.argv[1], "w", zipfile.ZIP_DEFLATED, compresslevel=1) as archive:
        archive.writestr("[Content_Types].xml", "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>")
        archive.writestr("_rels/.rels", f'<Relationships xmlns="{PKG}"><Relationship Id="rId1" Type="{REL}/officeDocument" Target="xl/workbook.xml"/></Relationships>')
        archive.writestr("xl/workbook.xml", f'<workbook xmlns="{MAIN}" xmlns:r="{REL}"><sheets><sheet name="Big" sheetId="1" r:id="rId1"/></sheets></workbook>')
        archive.writestr("xl/_rels/workbook.xml.rels", f'<Relationships xmlns="{PKG}"><Relationship Id="rId1" Type="{REL}/worksheet" Target="worksheets/sheet1.xml"/></Relationships>')
        rows = write_sheet(archive, target * 1000 * 1000)
    print(f"{rows} rows of {len(COLUMNS)} cells")


if __name__ == "__main__":
    main()
