#pragma once

#include "localization/Strings.h"

#include <QString>
#include <exception>
#include <string>

namespace vendra {

// The technical text of a failure, for the log and the details the user may open: the
// exception's message, and for a system error only its cause ("Permission denied"), since the
// user chose the file it concerns.
std::string describeFailure(std::exception_ptr failure);

// What the user is told about a failure: one translated sentence saying what happened and
// what to do, and the technical detail behind it.
struct FailureExplanation {
    QString sentence;
    std::string detail;
};

// Explains a failure by its type: a model server that cannot be reached or answers with an
// error, a damaged download or model, a disk that is full or may not be written, a media file
// that is missing, unreadable or silent, a file that is no project or no WebVTT, too little
// memory, a failed recognition; anything else as an unexpected failure whose detail says more.
FailureExplanation explainFailure(std::exception_ptr failure, const Strings& strings);

} // namespace vendra
