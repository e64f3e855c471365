#pragma once
// The error every layer raises: a number the error traps test, a
// description and the source that raised it. It lives with the platform
// pieces because the grid raises error 7 itself.
#include <QByteArray>
#include <QString>
#include <exception>

namespace kpx {

// Error numbers the traps test.
enum ErrorNumber : int {
    ErrOverflow = 6,
    ErrGridCapacity = 7,          // the grid cannot take more rows
    ErrTypeMismatch = 13,         // a text that is no number or no date
    ErrFileNotFound = 53,
    ErrSubscript = 381,           // a grid row or column that does not exist
    ErrNoCurrentRecord = 3021,    // MoveFirst/field read on an empty result
    ErrOdbcCallFailed = 3146,     // any other failure the server reports
    ErrConnectFailed = 3151,      // the database could not be opened
    ErrDeleteFailed = 3156,       // a delete the server refused
    ErrRecordLocked = 3158,       // a row locked by another user
    ErrItemNotFound = 3265,       // no field of that name
    ErrPrintCancelled = 32755,    // Cancel in the print dialog
};

class KpxError : public std::exception {
public:
    KpxError(int number, QString description, QString source = QString())
        : number(number), description(std::move(description)), source(std::move(source)),
          what_(this->description.toUtf8()) {}
    int number;
    QString description;
    QString source;
    const char* what() const noexcept override { return what_.constData(); }
private:
    QByteArray what_;
};

} // namespace kpx
