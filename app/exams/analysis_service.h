#pragma once
// The analysis of a ranked score sheet: analysis_<table> built from the
// template 分析报表1, with class rows and category rows and, per subject and
// named total, the number of candidates, rates, average, top score, the
// percentage bands and (totals of class rows) the counts among the category's
// best K1..K7.
#include <QString>
#include <functional>

#include "app/core/app_state.h"
#include "app/exams/sheet_register.h"
#include "app/ui/prompt.h"

namespace sa::exams {

// Whether the sheet's analysis is current: ranked, analysed, and the analysis
// table holds one row per class and per category of the sheet.
bool analysisIsCurrent(db::Connection& db, const SheetRow& sheet);

// Builds analysis_<table> anew and marks the sheet analysed ('1') when every
// step succeeded. Progress texts go to `progress`; failures are shown through
// `prompt` with their texts. True on success.
bool buildAnalysis(core::AppState& state, ui::Prompt& prompt, const SheetRow& sheet,
                   const std::function<void(const QString&)>& progress = {});

// What the analysis views check before reading the analysis: full marks for
// every category of the sheet (else the question that offers the full-mark
// window), the sheet ranked (else "该登分表没有排序，请先排序。"), and the
// analysis current (else it is built here).
enum class AnalysisReady { Ready, OpenFullMarks, NotReady };
AnalysisReady prepareAnalysis(core::AppState& state, ui::Prompt& prompt, const SheetRow& sheet,
                              const std::function<void(const QString&)>& progress = {});

}  // namespace sa::exams
