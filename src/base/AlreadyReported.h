#pragma once

// A second base for an exception whose message the user has already been shown, in the
// box that suited it, before it was thrown: the error handler then shows nothing more.
//     class ChaveNaoCriada : public DbError, public AlreadyReported
class AlreadyReported
{
public:
    virtual ~AlreadyReported() = default;
};
