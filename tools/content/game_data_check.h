// Every fault `tvkpack check` reports in a data set: the data set's own rules, the map rules and
// the rules of the text pages.
#pragma once
#include <vector>

#include "data/data_check.h"
#include "data/data_set.h"

std::vector<DataFault> CheckGameData(const DataSet& set);
