#pragma once

#include <QList>
#include <QPair>
#include <QString>

namespace db {

// The connection's Name=Value list, as kept in ORVA.INI (plain lines, no sections).
class ParametrosConexao
{
public:
    // The built-in list, in its order. The database account's password lives here and
    // nowhere else in the code.
    static ParametrosConexao padrao();

    // Reads a Name=Value file in UTF-8 (an initial byte-order mark is skipped); throws
    // DbError when it is missing or unreadable.
    static ParametrosConexao carrega(const QString& caminho);
    // Writes the whole list, readable by its owner only.
    void salva(const QString& caminho) const;

    QString valor(const QString& nome) const;
    void define(const QString& nome, const QString& valor);

    const QList<QPair<QString, QString>>& itens() const { return m_itens; }

    // The administrator account of the database server's backup and restore services:
    // "Servico_User_Name" and "Servico_Password" of the list when present, otherwise the
    // built-in account.
    QString usuarioServicos() const;
    QString senhaServicos() const;

private:
    QList<QPair<QString, QString>> m_itens;
};

} // namespace db
