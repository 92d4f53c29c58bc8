#pragma once

// CCitationAssessDlg ("Citation Assessment", 1087): a citation's assessment
// as four pairs of choices, each pair at most one of two bits:
//   Source       Original 128 / Derivative 64
//   Information  Primary 32   / Secondary 16
//   Evidence     Direct 8     / Indirect 4
//   Warning      Questionable 2 / Unreliable 1
// The caller gives the mask and reads it back after OK; a mask with both bits
// of a pair shows (and returns) only the second choice. The quality field's
// "<more options...>" opens it. Check boxes carry their ids as object names.
// UI thread only.

#include "ui/qkdialogex.h"

#include <array>

class QCheckBox;

class CCitationAssessDlg : public CQkDialogEx
{
    Q_OBJECT
public:
    static constexpr int kTemplateId = 1087;
    enum : int {
        kOriginal = 3080, kDerivative = 1733, kPrimary = 1734, kSecondary = 1735,
        kDirect = 1736, kIndirect = 1737, kQuestionable = 1738, kUnreliable = 1739,
        kOk = 1, kCancel = 2, kHelp = 9,
    };

    CCitationAssessDlg(QWidget *parent, unsigned mask);
    // The mask shown; after OK the mask chosen.
    unsigned Mask() const { return m_mask; }
    void SetMask(unsigned mask);
    void accept() override;

private:
    struct Pair {
        QCheckBox *first = nullptr;    // the higher bit
        QCheckBox *second = nullptr;   // the lower bit
        unsigned firstBit = 0, secondBit = 0;
    };
    std::array<Pair, 4> m_pairs;
    unsigned m_mask = 0;
};
