#!/usr/bin/python3
# Makes the tiny font files the font tests read (needs python3-fonttools): one glyph each,
# with the names the tests look for.
from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import TTCollection
import os

here = os.path.dirname(os.path.abspath(__file__))


def font(family, style, postscript, full):
    builder = FontBuilder(1000, isTTF=True)
    builder.setupGlyphOrder([".notdef", "A"])
    builder.setupCharacterMap({0x41: "A"})
    pen = TTGlyphPen(None)
    pen.moveTo((100, 0)); pen.lineTo((500, 700)); pen.lineTo((900, 0)); pen.closePath()
    square = TTGlyphPen(None)
    square.moveTo((0, 0)); square.lineTo((0, 700)); square.lineTo((500, 700)); square.lineTo((500, 0)); square.closePath()
    builder.setupGlyf({".notdef": square.glyph(), "A": pen.glyph()})
    builder.setupHorizontalMetrics({".notdef": (600, 0), "A": (1000, 100)})
    builder.setupHorizontalHeader(ascent=800, descent=-200)
    builder.setupNameTable({"familyName": family, "styleName": style, "uniqueFontIdentifier": postscript,
                            "fullName": full, "psName": postscript})
    bold = style == "Bold"
    builder.setupOS2(sTypoAscender=800, usWinAscent=800, usWinDescent=200,
                     fsSelection=0x20 if bold else 0x40, usWeightClass=700 if bold else 400)
    builder.setupPost()
    builder.font["head"].macStyle = 1 if bold else 0
    return builder.font


font("OvP Test Sans", "Regular", "OvPTestSans-Regular", "OvP Test Sans Regular").save(
    os.path.join(here, "OvPTestSans-Regular.ttf"))
# A face whose name has nothing to do with its file name.
font("OvP Script", "Regular", "OvPScript-Regular", "OvP Script").save(os.path.join(here, "Handwriting.ttf"))
collection = TTCollection()
collection.fonts = [font("OvP Pair", "Regular", "OvPPair-Regular", "OvP Pair Regular"),
                    font("OvP Pair", "Bold", "OvPPair-Bold", "OvP Pair Bold")]
collection.save(os.path.join(here, "OvPPair.ttc"))
