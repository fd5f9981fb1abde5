#pragma once

// A test changes the model as a window does: inside an edit. The program code the test then runs
// finds the model as announced, and the document's write check holds for that code alone.
//
//     TensoriaTest::Edit([] { Mat[0].E = 70; });      // announced (a replaced model) to the windows
//     TensoriaTest::SetUp([] { GraphMode = 3; });     // the test's starting point, announced to none

#include "ModelDocument.h"

#include <utility>

namespace TensoriaTest {

/// Runs `fn` as an edit of the whole model: what it changed is announced.
template <class Fn> void Edit(Fn&& fn) { Parameter::EditModel(Parameter::Change::Replaced, std::forward<Fn>(fn)); }

/// Runs `fn` and takes the model it leaves as announced, announcing nothing: a starting point
/// written before the program runs on it.
template <class Fn> void SetUp(Fn&& fn)
{
    std::forward<Fn>(fn)();
    Parameter::ModelDocument::Instance().adoptUnannounced();
}

/// Takes the model as the test wrote it as announced.
inline void Adopt() { Parameter::ModelDocument::Instance().adoptUnannounced(); }

}  // namespace TensoriaTest
