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
/// ValidProject); for the last, `outside` (when given) names the value ("Normal force: 0").
/// Point counts are brought into their limits, result-list names that do not fit their entry read
/// as "Default".
Tensoria::Status ParseProject(const QByteArray& bytes, ProjectImage& project, QString* outside = nullptr);

/// True when unit indices name a unit, every number is finite and every value lies in the range
/// its input field accepts (InputRanges; a sample material's modulus or ratio of 0 marks it
/// incomplete and passes; the cone's angle counts for a cone, mass and speed for an impact, the
/// forces except for an impact).
bool ValidProject(const Parameter::Model& model);

/// Writes the current model. With withDialog or an empty name a save dialog offers a name first
/// (cancel: the given name is used; an existing file is replaced only after Yes).
bool WriteTProject(QString& MyFileName, bool withDialog);
/// The largest project file read: the program writes a few kilobytes.
inline constexpr qint64 MaxProjectFileBytes = qint64(16) << 20;

/// Reads a project into the current model, its result list included, then announces the model
/// as replaced.
/// On false the standard parameters are set (with withMessages, after a message), except for a
/// file above MaxProjectFileBytes (not read) and a file holding a value outside its field's range
/// (the message names it): the model then stays as it was.
/// `kept`, when given, tells whether the model stayed as it was.
bool ReadTProject(const QString& MyFileName, bool withMessages, bool* kept = nullptr);


}  // namespace ConfigFilesUnit
