// The plain window's stand-in for the record box: the widget it derives from, without its logic.
#pragma once

#include <QPlainTextEdit>

namespace tavrin {
using RecordBox = QPlainTextEdit;
}
