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
    // or a comma between; N/S and E/W before or after the number), each
    // number also in degrees, minutes and seconds ("N53°57'43.2\"",
    // "53°57.72'S"); false for any other text or a value out of range
    // (latitude 90, longitude 180).
    static bool Parse(const QString &text, double *latitude, double *longitude);
    // "N53.962000 W2.016800": the stored form.
    static QString Format(double latitude, double longitude);
    // A coordinate in the stored form; other text trimmed.
    static QString Tidy(const QString &text);

    // How coordinates are shown ("Latitude & Longitude Format"): 0 degrees,
    // minutes and seconds ("N53°57'43.2\" W2°1'0.48\""), 1 decimal degrees
    // (the stored form), 2 numeric ("53.962000, -2.016800"); any other value
    // shows the text as stored. The seconds keep up to three decimals, so
    // that a shown coordinate read back is the stored one.
    enum DisplayFormat { AsStored = -1, DegreesMinutesSeconds = 0, DecimalDegrees = 1, Numeric = 2 };
    static inline int displayFormat = AsStored;
    static QString FormatDisplay(double latitude, double longitude, int format = displayFormat);
    // The stored text as shown: a coordinate in the display format, other
    // text as it stands.
    static QString DisplayText(const QString &stored);
    // Typed text in the display format; other text trimmed.
    static QString TidyForDisplay(const QString &text);

    // The coordinate the text means; false when it means none.
    bool GetLatLong(double *latitude, double *longitude) const { return Parse(GetValue(), latitude, longitude); }

    // The display text (DisplayText).
    int GetDisplayText(QString &out, int mode = 0) const override;
    // Loading shows the display text; saving stores the typed text tidied
    // into the stored form (one edit; nothing when it is the same, or still
    // the display text that was loaded).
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
