#pragma once

// Two one-line value nodes with a meaning of their own: a place's coordinate
// (CLatLongNode) and a web address (CUrlNode). Both keep the text as read, so
// a file is written back as it came; what the text means is read from it.
//
// Coordinates are stored "N53.962000 W2.016800". A typed coordinate in any
// form Parse understands ("53.962, -2.0168", "53.962N 2.0168W", "N 53.962
// W 2.0168") is stored in that form when the field editor saves it; other
// text is kept as typed, trimmed.
//
// Web addresses: only web (http, https), mail (mailto) and file addresses
// are opened; everything else (scripts, custom schemes) is kept as text but
// never handed to the desktop.

#include "model/tree/datanode.h"

class QUrl;

class CLatLongNode : public CPlainTextNode
{
public:
    CLatLongNode() = default;
    explicit CLatLongNode(const CTypeNode *type) : CPlainTextNode(type) {}
    const char *GetClassName() const override { return "CLatLongNode"; }

    // Reads "N53.962 W2.0168", "53.962, -2.0168" or "53.962 -2.0168" (blanks
    // or a comma between; N/S and E/W before or after the number); false for
    // any other text or a value out of range (latitude 90, longitude 180).
    static bool Parse(const QString &text, double *latitude, double *longitude);
    // "N53.962000 W2.016800".
    static QString Format(double latitude, double longitude);
    // A coordinate in the stored form; other text trimmed.
    static QString Tidy(const QString &text);

    // The coordinate the text means; false when it means none.
    bool GetLatLong(double *latitude, double *longitude) const { return Parse(GetValue(), latitude, longitude); }

    // Loading shows the stored text; saving stores the typed text tidied
    // (one edit, nothing when the same).
    bool LoadEditor(CDataCtl *control, bool toNode, bool commit) override;
};

class CUrlNode : public CPlainTextNode
{
public:
    CUrlNode() = default;
    explicit CUrlNode(const CTypeNode *type) : CPlainTextNode(type) {}
    const char *GetClassName() const override { return "CUrlNode"; }

    // The address the desktop may open: http, https, mailto or file (a bare
    // "www.example.org" reads as http, an absolute path as a file); an
    // invalid URL for anything else.
    static QUrl OpenableUrl(const QString &text);
    static bool IsOpenable(const QString &text);

    // Loading shows the stored text; saving stores the typed text trimmed,
    // on one line (one edit, nothing when the same).
    bool LoadEditor(CDataCtl *control, bool toNode, bool commit) override;
};

// Registers both classes with the node factory.
void RegisterLinkNodeClasses();
