// jetwrite: short table descriptions -> a Jet 4 database file (test fixtures).
//   jetwrite <description.txt> <out.mdb>
#include "jetwriter.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: jetwrite <description> <output>\n");
        return 2;
    }
    QFile in(QString::fromLocal8Bit(argv[1]));
    if (!in.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "%s: cannot read\n", argv[1]);
        return 1;
    }
    QList<jetwriter::Table> tables;
    QString error;
    if (!jetwriter::ParseDescription(QString::fromUtf8(in.readAll()), &tables, &error) ||
        !jetwriter::WriteDatabaseFile(tables, QString::fromLocal8Bit(argv[2]), &error)) {
        std::fprintf(stderr, "%s: error: %s\n", argv[1], qPrintable(error));
        return 1;
    }
    return 0;
}
