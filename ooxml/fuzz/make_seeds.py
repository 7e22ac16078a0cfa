#!/usr/bin/env python3
"""Writes small seed packages for ooxml_package_fuzzer into the folder given (default
fuzz/seeds/ooxml_package_fuzzer): a workbook, a document and a presentation with properties,
relationships of every kind, and a few hostile variants."""
import io
import os
import sys
import zipfile

REL = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
PKG_REL = "http://schemas.openxmlformats.org/package/2006/relationships"
CORE = ("<cp:coreProperties xmlns:cp='http://schemas.openxmlformats.org/package/2006/metadata/"
        "core-properties' xmlns:dc='http://purl.org/dc/elements/1.1/'><dc:title>T</dc:title>"
        "<cp:revision>3</cp:revision></cp:coreProperties>")
APP = ("<Properties xmlns='http://schemas.openxmlformats.org/officeDocument/2006/"
       "extended-properties'><Pages>2</Pages><Company>C</Company></Properties>")


def rels(*items):
    body = "".join(f"<Relationship Id='{i}' Type='{t}' Target='{g}'{m}/>" for i, t, g, m in items)
    return f"<Relationships xmlns='{PKG_REL}'>{body}</Relationships>"


def package(main_name, main_xml, main_rels=(), extra=(), package_rels=None):
    top = package_rels or rels(
        ("rId1", f"{REL}/officeDocument", main_name, ""),
        ("rId2", f"{PKG_REL}/metadata/core-properties", "docProps/core.xml", ""),
        ("rId3", f"{REL}/extended-properties", "docProps/app.xml", ""))
    folder, _, file = main_name.rpartition("/")
    parts = [("[Content_Types].xml", "<Types/>"), ("_rels/.rels", top), (main_name, main_xml),
             ("docProps/core.xml", CORE), ("docProps/app.xml", APP)]
    if main_rels:
        parts.append((f"{folder}/_rels/{file}.rels", rels(*main_rels)))
    parts.extend(extra)
    data = io.BytesIO()
    with zipfile.ZipFile(data, "w", zipfile.ZIP_DEFLATED) as archive:
        for name, text in parts:
            archive.writestr(name, text)
    return data.getvalue()


def seeds():
    sheet_ns = "http://schemas.openxmlformats.org/spreadsheetml/2006/main"
    workbook = (f"<workbook xmlns='{sheet_ns}' xmlns:r='{REL}'><sheets>"
                "<sheet name='S' sheetId='1' r:id='rId1'/></sheets></workbook>")
    sheet = (f"<worksheet xmlns='{sheet_ns}' xmlns:r='{REL}'><sheetData><row r='1'>"
             "<c r='A1'><v>1</v></c><c r='B1' t='s'><v>0</v></c></row></sheetData>"
             "<hyperlinks><hyperlink ref='A1' r:id='rId1'/></hyperlinks></worksheet>")
    yield "workbook.xlsx", package(
        "xl/workbook.xml", workbook,
        [("rId1", f"{REL}/worksheet", "worksheets/sheet1.xml", ""),
         ("rId2", f"{REL}/styles", "/xl/styles.xml", "")],
        [("xl/worksheets/sheet1.xml", sheet), ("xl/styles.xml", f"<styleSheet xmlns='{sheet_ns}'/>"),
         ("xl/worksheets/_rels/sheet1.xml.rels",
          rels(("rId1", f"{REL}/hyperlink", "http://example.com/", " TargetMode='External'")))])
    word_ns = "http://schemas.openxmlformats.org/wordprocessingml/2006/main"
    document = (f"<w:document xmlns:w='{word_ns}'><w:body><w:p><w:r><w:t>x</w:t></w:r></w:p>"
                "<w:tbl/></w:body></w:document>")
    yield "document.docx", package(
        "word/document.xml", document, [("rId1", f"{REL}/styles", "styles.xml", "")],
        [("word/styles.xml", f"<w:styles xmlns:w='{word_ns}'/>")])
    deck_ns = "http://schemas.openxmlformats.org/presentationml/2006/main"
    yield "deck.pptx", package(
        "ppt/presentation.xml",
        f"<p:presentation xmlns:p='{deck_ns}' xmlns:r='{REL}'><p:sldIdLst>"
        "<p:sldId id='256' r:id='rId1'/></p:sldIdLst></p:presentation>",
        [("rId1", f"{REL}/slide", "slides/slide1.xml", "")],
        [("ppt/slides/slide1.xml", f"<p:sld xmlns:p='{deck_ns}'><p:cSld><p:spTree><p:sp/>"
          "</p:spTree></p:cSld></p:sld>")])
    yield "escaping-target.xlsx", package(
        "xl/workbook.xml", workbook, [("rId1", f"{REL}/worksheet", "../../etc/passwd", "")])
    yield "doctype-main.docx", package(
        "word/document.xml", "<!DOCTYPE d [<!ENTITY e 'eeee'>]>" + document.replace("x<", "&e;<"))
    yield "deep.docx", package("word/document.xml",
                               f"<w:document xmlns:w='{word_ns}'>" + "<w:p>" * 300)


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else "fuzz/seeds/ooxml_package_fuzzer"
    os.makedirs(folder, exist_ok=True)
    for name, data in seeds():
        with open(os.path.join(folder, name), "wb") as out:
            out.write(data)


if __name__ == "__main__":
    main()
