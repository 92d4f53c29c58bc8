#pragma once

// CLatLongDlg: a place's coordinate as latitude and longitude in decimal
// degrees (north and east positive); Clear empties both. The coordinate
// texts of the files ("N53.962000 W2.016800") are read and written by
// ParseLatLong and FormatLatLong.
//
// Threads: user-interface thread only.

#include "ui/qkdialogex.h"

class QLineEdit;

// Reads "N53.962 W2.0168", "53.962, -2.0168" or "53.962 -2.0168" (blanks or a
// comma between; N/S and E/W before or after the number); false for any
// other text or a value out of range.
bool ParseLatLong(const QString &text, double *latitude, double *longitude);
// "N53.962000 W2.016800".
QString FormatLatLong(double latitude, double longitude);

class CLatLongDlg : public CQkDialogEx
{
    Q_OBJECT
public:
    static constexpr int kTemplateId = 751;

    explicit CLatLongDlg(QWidget *parent = nullptr);

    // In and out: empty means no coordinate.
    bool empty = true;
    double latitude = 0;
    double longitude = 0;

    void Initialise();
    int DoModal() override;
    QLineEdit *LatitudeEdit() const { return m_lat; }
    QLineEdit *LongitudeEdit() const { return m_long; }

public slots:
    void accept() override;

private:
    QLineEdit *m_lat = nullptr;
    QLineEdit *m_long = nullptr;
};
