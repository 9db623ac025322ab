#pragma once
// The names screen readers give the fields: the label the user sees beside each, without its
// closing colon (as a reader says a field's label).
#include <string>

class ControlTable;

// "Save To:" -> "Save To"; a label without a colon stays as it is.
std::string LabelName(const std::string& label);

// Names each row's field by the label its row names (ControlPlace::named_by).
void NameFieldsByTheirLabels(const ControlTable& controls);
