#pragma once

#include <QApplication>

class UserInteraction;

// The application: any error that no screen handled reaches notify() and is shown in an
// information box with its text; the program goes on.
class AplicacaoOrva : public QApplication
{
    Q_OBJECT
public:
    AplicacaoOrva(int& argc, char** argv);
    void defineTratador(UserInteraction* user) { m_user = user; }
    bool notify(QObject* receiver, QEvent* event) override;

private:
    UserInteraction* m_user = nullptr;
};
