// Names the kind of a failure, so test tables can say which one they expect.
#pragma once

#include "failures.h"

#include <QString>

// The checks run in this order and the first class that the failure is, or derives from, wins, so
// a subclass must come before its base. Any other failure, such as EClassList, is named "Failure".
inline QString FailureKind(const tavrin::Failure& failure) {
    using namespace tavrin;
    if (dynamic_cast<const EConvertError*>(&failure))
        return QStringLiteral("EConvertError");
    if (dynamic_cast<const EInvalidOp*>(&failure))
        return QStringLiteral("EInvalidOp");
    if (dynamic_cast<const EZeroDivide*>(&failure))
        return QStringLiteral("EZeroDivide");
    if (dynamic_cast<const EOverflow*>(&failure))
        return QStringLiteral("EOverflow");
    if (dynamic_cast<const EInOutError*>(&failure))
        return QStringLiteral("EInOutError");
    if (dynamic_cast<const EFCreateError*>(&failure))
        return QStringLiteral("EFCreateError");
    if (dynamic_cast<const EWriteError*>(&failure))
        return QStringLiteral("EWriteError");
    return QStringLiteral("Failure");
}
