#pragma once
// A box presenter for tests: records every box and clipboard text and answers with queued button
// ids, so that no test ever waits on a box.

#include "osapi/dialogs.h"

#include <deque>
#include <string>
#include <vector>

namespace test {

class RecordingPresenter : public os::dialogs::Presenter {
  public:
	// An answer that means "no box could be shown".
	static constexpr int NOT_SHOWN = -2;
	// An answer that means "closed without a button".
	static constexpr int CLOSED = -1;

	bool showBox(const os::dialogs::BoxRequest& request, int& pressed) override;
	void setClipboardText(const std::string& text) override;

	// Answers for the next boxes, in order; when none is queued the default answer is used.
	void queueAnswer(int id) { m_answers.push_back(id); }
	void setDefaultAnswer(int id) { m_default_answer = id; }

	std::vector<os::dialogs::BoxRequest> boxes;
	std::vector<std::string> clipboard;

  private:
	std::deque<int> m_answers;
	int m_default_answer = NOT_SHOWN;
};

// Installs a fresh recording presenter for the lifetime of the object.
class ScopedPresenter {
  public:
	ScopedPresenter();
	~ScopedPresenter();
	ScopedPresenter(const ScopedPresenter&) = delete;
	ScopedPresenter& operator=(const ScopedPresenter&) = delete;

	RecordingPresenter* operator->() { return &m_presenter; }
	RecordingPresenter& get() { return m_presenter; }

  private:
	RecordingPresenter m_presenter;
	os::dialogs::Presenter* m_previous;
};

// The presenter every test runs with unless it installs its own.
RecordingPresenter& default_presenter();

} // namespace test
