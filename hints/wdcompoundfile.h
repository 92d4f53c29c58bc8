#pragma once

// A small compound-file reader and writer for the record-hint cache files:
// the root storage holds storages, each storage holds streams (nothing
// deeper). Written files are version 3 (512-byte sectors, streams below
// 4096 bytes in the mini stream), with a balanced, validly coloured sibling
// tree per storage, so other compound-file readers open them; any version 3
// or 4 file of that shape is read (for example one written by libgsf).
//
// The reader is bounded: the file is read whole only up to
// kWdCompoundMaxFileBytes, every sector chain is followed at most as many
// steps as the file has sectors and only through sectors inside the file, a
// sibling tree is walked without recursion and visits each entry once, a
// stream larger than its limit is skipped, so is a stream whose chain runs
// through a sector (or mini sector) that the directory, the mini stream, the
// mini FAT or an earlier stream holds (so the streams taken add up to no more
// than the file's size), a failed allocation makes the file unread, and at most kWdCompoundMaxStreams
// streams are taken. A file that breaks a rule of the format is not read at
// all (false); nothing in it is executed or followed outside its own bytes.

#include <QByteArray>
#include <QString>

#include <map>

// The largest file read (bytes).
constexpr qint64 kWdCompoundMaxFileBytes = qint64(1) << 30;
// The most streams taken from one file.
constexpr int kWdCompoundMaxStreams = 1000000;

// storage name -> (stream name as a decimal number -> bytes). Streams whose
// name is not a decimal number are left out.
using WdCompoundStorages = std::map<QString, std::map<int, QByteArray>>;

// Reads every stream of every storage of the file's bytes; streams larger
// than maxStreamBytes are left out. False when the bytes are no compound
// file or break its rules.
bool WdCompoundParse(const QByteArray &file, qint64 maxStreamBytes, WdCompoundStorages *out);

// The whole file for the storages (storage names of at most 31 characters;
// longer ones are cut). Empty when a stream is larger than 2 GiB in total.
QByteArray WdCompoundBuild(const WdCompoundStorages &storages);
