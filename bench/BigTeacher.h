#pragma once

#include <QStringList>

namespace tavoru {
class KeyValueStore;
}

namespace tavoru::bench {

// Fills `store` with the records of a teacher with a large load: 8 groups of 45
// students, three school years of daily attendance (≈200 000 marks), 4 traits per formative field,
// 6 evidences per trait and trimester (≈2 900) and a grade per student and evidence (≈130 000).
struct BigTeacher {
    QStringList grupoIds;
    QStringList alumnoIds;    // of the first group
    QStringList evidenciaIds; // of the first group, trimester 1
    int year = 0;             // a month with marks: year/month
    int month = 0;

    static BigTeacher generate(KeyValueStore& store);
};

// The benchmark process's store, in a temporary folder, and the large teacher written into it on
// first use.
KeyValueStore& benchStore();
const BigTeacher& benchTeacher();

} // namespace tavoru::bench
