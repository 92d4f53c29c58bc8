#pragma once

// Characters that no installed font can show. Qt's font fallback looks for a
// glyph in every installed font; when none has one, the chosen font's
// missing-glyph is drawn, which many fonts leave empty, and PDF output then
// keeps only a blank. Printed and exported text puts a visible white square
// (U+25A1) in the place of such a character instead, so that it never
// vanishes silently.
//
// Without a running QGuiApplication every character counts as shown.
// Thread-safe (the answers are cached per font family and character).

#include <QFont>
#include <QString>

// The mark drawn for a character that no font can show.
inline constexpr char16_t kMissingGlyphMark = u'\u25A1';

// Whether the font, or a font that Qt falls back to, has a glyph for the
// character. Characters that draw nothing by nature (blanks, controls,
// format characters, combining marks) count as shown.
bool UtFontsCanShow(const QFont& font, char32_t ucs4);

// The text with each character that no font can show replaced by
// kMissingGlyphMark. The length stays the same (a surrogate pair becomes the
// mark and a word joiner), so that positions and format ranges into the text
// keep their meaning.
QString UtShowMissingGlyphs(const QString& text, const QFont& font);
