#pragma once

// Byte strings written as lists of numbers, for the decoder and encoder tests.

#include <QByteArray>

#include <initializer_list>

namespace ByteTest {

// The bytes of the list, in order (each value cut to a byte).
inline QByteArray bytes(std::initializer_list<int> list)
{
    QByteArray out;
    for (int b : list)
        out.append(char(b));
    return out;
}

} // namespace ByteTest
