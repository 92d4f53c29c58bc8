#pragma once

// What the Jet helper program (lindorel-jetread) writes on its standard
// output for CJetFile: a run of frames, each one tag byte, a 32-bit little-
// endian payload length and the payload. The reader checks every length
// against the limits below before it takes any of it, so a helper gone wrong
// cannot make the program allocate more than one frame's worth.
//
//   'T' name         a user table's name (UTF-8), for "tables"
//   'C' kind name    a column: one kind byte (CJetFile::Kind) and its name
//   'R' values       a row: per column one type byte, then for 1 (integer)
//                    and 2 (double) 8 bytes, for 3 (text) and 4 (binary) a
//                    32-bit length and the bytes; 0 is NULL
//   'E' text         the helper's refusal (a damaged table, a missing one)
//   'Z'              the end of a complete answer (empty payload)
//
// Invocations: "lindorel-jetread tables FILE" and
// "lindorel-jetread table FILE NAME". Exit status 0 after 'Z', 2 after 'E'.

#include <QByteArray>
#include <QtGlobal>

namespace JetPipe {

inline constexpr char kTable = 'T';
inline constexpr char kColumn = 'C';
inline constexpr char kRow = 'R';
inline constexpr char kError = 'E';
inline constexpr char kEnd = 'Z';

inline constexpr char kNull = 0;
inline constexpr char kInteger = 1;
inline constexpr char kDouble = 2;
inline constexpr char kText = 3;
inline constexpr char kBinary = 4;

// One frame at most: a row of several long texts and binaries.
inline constexpr quint32 kMaxFrameBytes = 64u << 20;
// At most this many frames of tables and columns; rows are bounded by the reader.
inline constexpr int kMaxNames = 100000;

inline void AppendU32(QByteArray &out, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        out.append(char((v >> (8 * i)) & 0xff));
}

inline quint32 ReadU32(const char *p)
{
    quint32 v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | quint8(p[i]);
    return v;
}

} // namespace JetPipe
