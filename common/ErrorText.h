#pragma once

#include <QString>

#include "common/CommonGlobal.h"
#include "platform/vb/Variant.h"

class QObject;

namespace common {

// The German error report built from the pending error (vb::PendingError) and the step
// that was running. The "\n" form marks line breaks with the two characters backslash and
// "n" and holds no real line break, apostrophe or single backslash from the error's
// texts; the CR LF form is what message boxes, the event log and the host get.

// The report in "\n" form; without a pending error, text itself (plus the action line).
DRC_COMMON_EXPORT QString BuildErrorText(const QString &text, const QString &action);

// Stores the "\n" form into text and returns the CR LF form.
DRC_COMMON_EXPORT QString BuildErrorTextCrLf(QString &text, const QString &action);
DRC_COMMON_EXPORT QString BuildErrorTextCrLf(const QString &text, const QString &action);

// A report text in "\n" form: apostrophes become "´" and every real line break (CR LF, CR
// or LF) becomes a blank, "\n" and a blank.
DRC_COMMON_EXPORT QString MarkLineBreaks(const QString &text);

// The CR LF form of a "\n" text. A doubled backslash stands for one backslash of the
// error's texts, so the pair after it is no line break.
DRC_COMMON_EXPORT QString LineBreaksToCrLf(const QString &text);

// mode 1: stores the CR LF form into text and returns it (what every error trap calls).
// Other modes: an empty text receives the "\n" form; text is returned.
DRC_COMMON_EXPORT QString GetErrorText(int mode, QString &text, const QString &action);
DRC_COMMON_EXPORT QString GetErrorText(int mode, const QString &text, const QString &action);

// For a catch block: makes the exception being handled the pending error and returns the
// report in CR LF form with action as the performed step (GetErrorText with mode 1).
//     try { step = "Load Project"; ... } catch (...) { return CaughtErrorText(step); }
// Called outside a handler, it reports the error already pending.
DRC_COMMON_EXPORT QString CaughtErrorText(const QString &action);

// True for a reference to no object (also one that was deleted meanwhile).
DRC_COMMON_EXPORT bool IsNothing(const QObject *object);
// True for an object Variant that refers to no object; false for every other value.
DRC_COMMON_EXPORT bool IsNothing(const vb::Variant &value);

} // namespace common
