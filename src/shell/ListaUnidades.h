#pragma once

#include <QList>
#include <QString>

// A place from which the user picks files: its folder and a name to show.
struct Unidade
{
    QString caminho;
    QString nome;
    bool operator==(const Unidade&) const = default;
};

// The places a user picks official files from on this machine: the home folder, then the
// mounted volumes that hold user files (disks, removable media, optical discs, network
// shares), in path order. System and virtual file systems are left out.
QList<Unidade> ListaUnidades();
