#pragma once

// Scrambling of the schema file qk.xr.
//
// Reading unscrambles in two passes: a forward pass in 7-byte blocks (the first
// combined with a 7-byte key, each later block with the block before it as that
// block stands after its own step), then a backward pass in 8-byte blocks from
// the last to the first (each combined with the unprocessed block before it, the
// first with an 8-byte key). SchemaScramble is the exact inverse, used by the
// schema compiler (devtools/schemac). Depends on nothing but QByteArray so the
// build-time tool can compile it alone.

#include <QByteArray>

void SchemaUnscramble(QByteArray &data);
void SchemaScramble(QByteArray &data);
