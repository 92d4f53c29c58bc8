#include "document/fdlineitem.h"

#include <QStringList>

void FdDeleteLineChain(CFdLineItem *head)
{
    while (head) {
        CFdLineItem *next = head->next;
        delete head;
        head = next;
    }
}

void CFdLineCitLink::AddNumber(int n)
{
    const QString number = QString::number(n);
    if (numbers.isEmpty()) {
        numbers = number;
        return;
    }
    int start = 0;
    while (start <= numbers.size()) {
        int end = numbers.indexOf(u',', start);
        if (end < 0)
            end = int(numbers.size());
        bool ok = false;
        const int c = QStringView(numbers).mid(start, end - start).toInt(&ok);
        if (ok && n == c)
            return;
        if (ok && n < c) {
            numbers.insert(start, number + u',');
            return;
        }
        start = end + 1;
    }
    numbers += u',' + number;
}
