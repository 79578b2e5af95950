#pragma once
// Reaches a window's control by its component name, as the user sees one control of that name.
#include <QObject>
#include <QString>
#include <stdexcept>
#include <string>

// The one child of `root` named `name` with type T; a missing or doubled name throws, which fails the test.
template <class T>
T* control(QObject& root, const QString& name)
{
    const QList<T*> found = root.findChildren<T*>(name);
    if (found.size() != 1)
        throw std::runtime_error(std::to_string(found.size()) + " controls named " + name.toStdString());
    return found.front();
}
