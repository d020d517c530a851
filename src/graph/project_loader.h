#pragma once

#include <QString>

#include <memory>

class Scene;

// The one way a project file becomes the open project: the window's open,
// its recent files and the canvas's scene file, and the dump.
namespace projectloader {

// What a load gives: the project read from the file, or the reason the file
// was refused (in the user's words). A refused file changes nothing: the
// document it was meant for, its stores and the id counters stay as they
// were.
struct LoadedProject {
    std::shared_ptr<Scene> project;
    QString error;

    explicit operator bool() const { return project != nullptr; }
};

// Reads the project file at `path`, its communication interfaces included,
// into `document`, or into a new document without a canvas when none is
// given. Once the file is taken the node, socket and edge id counters
// continue after the largest ids of the project read.
LoadedProject load(const QString& path, const std::shared_ptr<Scene>& document = nullptr);

} // namespace projectloader
