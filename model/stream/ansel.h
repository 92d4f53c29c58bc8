#pragma once

// ANSEL (ANSI Z39.47 with the GEDCOM additions) to and from UTF-16.
//
// ANSEL writes a letter's diacritics as combining bytes (E0-FE) BEFORE the letter;
// Unicode puts combining marks AFTER the letter and prefers the precomposed letter
// where one exists. Reading therefore moves the marks behind their letter and composes
// (a direct table for one mark on an ASCII letter, NFC otherwise); writing decomposes
// and puts the mark bytes first again.
//
// The mapping tables are built into the program. They can also be read from, and
// written to, the data files asm.dat (single bytes) and asm2.dat (mark + letter
// compositions), both made of 15-byte records; see docs/gedcom-stream.md. The active
// tables are the built-in ones unless the program installs others (setActive).
// Tables are immutable once made and may be read from any thread.

#include "model/stream/charset.h"

#include <QHash>
#include <QString>

#include <array>
#include <memory>

class AnselTables
{
public:
    // The built-in tables.
    static std::shared_ptr<const AnselTables> builtin();
    // The tables the decoders and encoders use.
    static std::shared_ptr<const AnselTables> active();
    // Makes other tables active (null restores the built-in ones). Call at start-up,
    // before files are read.
    static void setActive(std::shared_ptr<const AnselTables> tables);

    // Reads tables from asm.dat and asm2.dat records. On failure returns null and puts
    // a message naming the file and record into *error.
    static std::shared_ptr<const AnselTables> fromRecords(QByteArrayView asmDat, QByteArrayView asm2Dat,
                                                          QString *error = nullptr);
    // Reads <folder>/asm.dat and <folder>/asm2.dat.
    static std::shared_ptr<const AnselTables> loadFolder(const QString &folder, QString *error = nullptr);

    // The records of these tables in the data-file format.
    QByteArray asmRecords() const;
    QByteArray asm2Records() const;
    // Writes asm.dat and asm2.dat into the folder.
    bool writeFolder(const QString &folder, QString *error = nullptr) const;

    static constexpr int recordSize = 15;

    // Byte to character: 0 when the byte is not defined (ASCII bytes map to themselves).
    char16_t toUnicode(uchar byte) const { return m_toUnicode[byte]; }
    bool isCombining(uchar byte) const { return m_combining[byte]; }
    // One combining byte on an ASCII letter: the precomposed character, or 0.
    char16_t composed(uchar mark, uchar base) const
    {
        return (m_combining[mark] && base < 128) ? m_composed[size_t(mark - 0xE0) * 128 + base] : 0;
    }
    // Character to byte (spacing characters and combining marks): -1 when none.
    int fromUnicode(char16_t ch) const;
    // Precomposed character to (mark, base) bytes; false when it is not in the table.
    bool decompose(char16_t ch, uchar *mark, uchar *base) const;

private:
    AnselTables() = default;
    void buildBuiltin();
    void buildReverse();

    std::array<char16_t, 256> m_toUnicode{};
    std::array<bool, 256> m_combining{};
    std::array<char16_t, 256> m_alternative{}; // a second character written as this byte
    std::array<bool, 256> m_readOnly{};        // byte read but never written
    std::array<char16_t, 32 * 128> m_composed{}; // [mark - 0xE0][ASCII base]
    QHash<char16_t, uchar> m_fromUnicode;
    QHash<char16_t, quint16> m_fromComposed; // mark << 8 | base
};

// Decodes ANSEL in bulk (see the decoders in charset.h for the contract). Marks that
// could not be composed by the table are written after their letter and
// report.combiningLeft is set: the caller composes such text with NFC.
qsizetype decodeAnsel(const uchar *in, qsizetype n, char16_t *out, bool final, qsizetype *consumed,
                      CharsetDecodeReport &report, qsizetype outBase = 0);

// Encodes UTF-16 text as ANSEL, appending to out (fallback as in encodeGedcomText).
void encodeAnsel(QStringView text, QByteArray &out, qint64 *unmappable = nullptr);

// True for the combining marks that need composing after an ANSEL line is read.
inline bool isAnselCombiningMark(char16_t c)
{
    return (c >= 0x0300 && c <= 0x036F) || (c >= 0xFE20 && c <= 0xFE23);
}
