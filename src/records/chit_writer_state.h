#pragma once
// State shared by the chit writers (sale, held and delivery): the last error text and the chosen number.
#include <QString>

// Error text of the chit writer that ran last: "" or "[step:number:description]".
inline QString gsPanChtErr;
// The chit number the running writer chose; the line, list and card rows take it. 0 after a failure.
inline qint32 glPanChtNo = 0;
