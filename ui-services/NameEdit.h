#pragma once

// A name field that takes at most a given number of characters and says so when the user types or
// pastes more, instead of dropping the rest without a word.

class QLineEdit;

/// Limits `edit` to `maxLength` characters; a key press or a paste beyond it beeps and shows the
/// limit beside the field.
void LimitNameLength(QLineEdit* edit, int maxLength);
