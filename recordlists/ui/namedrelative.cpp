#include "recordlists/ui/namedrelative.h"

namespace {

AddNamedRelativeRunner g_namedRelativeRunner = nullptr;

} // namespace

void SetAddNamedRelativeRunner(AddNamedRelativeRunner runner)
{
    g_namedRelativeRunner = runner;
}

CIndRec *AddNamedRelative(QWidget *parent, int mode, const QString &name, CFamRec *family, CIndRec *individual)
{
    return g_namedRelativeRunner ? g_namedRelativeRunner(parent, mode, name, family, individual) : nullptr;
}
