#pragma once

// Settings that the individual's estimates, life dates, plausibility checks and
// the creation of relatives read. They mirror preferences of the same names;
// the application copies the preference values in at start-up and whenever
// the Preferences dialog stores them (the model library does not link the
// preferences library). Whole years unless said otherwise.
//
// Threads: written on the user-interface thread; read by any thread that reads
// the record tree.

struct LifeDateSettings
{
    static inline int stdLifespanAvg = 50;        // "Std Lifespan Avg"
    static inline int stdLifespanMax = 100;       // "Std Lifespan Max"
    static inline int stdMumsAgeBirthMin = 12;    // "Std Mums Age Birth Min"
    static inline int stdMumsAgeBirthMax = 45;    // "Std Mums Age Birth Max"
    static inline int stdDadsAgeBirthMin = 12;    // "Std Dads Age Birth Min"
    static inline int stdDadsAgeBirthMax = 70;    // "Std Dads Age Birth Max"
    static inline int stdHerAgeMarrMin = 16;      // "Std Her Age Marr Min"
    static inline int stdHerAgeMarrMax = 50;      // "Std Her Age Marr Max"
    static inline int stdHisAgeMarrMin = 16;      // "Std His Age Marr Min"
    static inline int stdHisAgeMarrMax = 50;      // "Std His Age Marr Max"
    static inline bool estFutureDeathDates = false;   // "Est Future Death Dates"
    static inline bool autoAddSurnames = true;         // "Auto-add Surnames"

    // Back to the defaults above (tests).
    static void Reset();
};
