#pragma once
// The names screen readers give the fields: the label the user sees beside each, without its
// closing colon (as a reader says a field's label).
#include <string>

class T_mainForm;

// "Save To:" -> "Save To"; a label without a colon stays as it is.
std::string LabelName(const std::string& label);

void NameFieldsByTheirLabels(T_mainForm& form);
