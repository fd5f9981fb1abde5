#pragma once

// Project files (*.TPJ): the whole model state, little-endian, field after field without padding;
// 2306 + 632·n + 8·A bytes for n coatings and A contour levels, 24 more for the cantilever.

#include "Parameter.h"
#include "Status.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <functional>

namespace ConfigFilesUnit {

/// A project as a file holds it. `model` keeps, for fields the file does not carry, the values
/// it held before parsing.
struct ProjectImage {
    std::int32_t version = 0;
    std::array<char16_t, 256> owner = {};
    Parameter::Model model;
};

/// The file image of a model.
QByteArray ProjectBytes(const Parameter::Model& model, const std::array<char16_t, 256>& owner, std::int32_t version);
/// Parses a file image into `project` (unchanged on failure): BadInput for a short file, an
/// impossible count, an enumeration out of range or a value outside its field's range (see
/// ValidProject). Point counts are brought into their limits, result-list names that do not fit
/// their entry read as "Default".
Tensoria::Status ParseProject(const QByteArray& bytes, ProjectImage& project);

/// True when every value of the model lies in the range its input field accepts (a modulus or
/// ratio of 0 marks an incomplete material and passes), unit indices name a unit and every
/// number is finite.
bool ValidProject(const Parameter::Model& model);

/// Writes the current model. With withDialog or an empty name a save dialog offers a name first
/// (cancel: the given name is used; an existing file is replaced only after Yes).
bool WriteTProject(QString& MyFileName, bool withDialog);
/// The largest project file read: the program writes a few kilobytes.
inline constexpr qint64 MaxProjectFileBytes = qint64(16) << 20;

/// Reads a project into the current model, its result list included, then announces the model
/// as replaced.
/// On false the standard parameters are set (with withMessages, after a message), except for a
/// file above MaxProjectFileBytes: it is not read, and the model stays as it was.
bool ReadTProject(const QString& MyFileName, bool withMessages);


}  // namespace ConfigFilesUnit
