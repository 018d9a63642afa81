#pragma once

#include <QApplication>
#include <QTranslator>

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
    // Installs Qt's own Portuguese (Brazil) texts; false when they are not installed.
    bool carregaTraducoesQt();

private:
    UserInteraction* m_user = nullptr;
    QTranslator m_traducaoQt;
};
