#pragma once
// A field text that is no number or no date: the handler stops before anything
// is written, and Msg::guard shows the message like any failed statement.

#include "core/Database.h"

class ConversionError : public db::DbError {
public:
    explicit ConversionError(const QString &message) : db::DbError(message) {}
};
