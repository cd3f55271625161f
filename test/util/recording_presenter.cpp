#include "util/recording_presenter.h"

namespace test {

bool RecordingPresenter::showBox(const os::dialogs::BoxRequest& request, int& pressed)
{
	boxes.push_back(request);
	int answer = m_default_answer;
	if (!m_answers.empty()) {
		answer = m_answers.front();
		m_answers.pop_front();
	}
	if (answer == NOT_SHOWN) {
		return false;
	}
	pressed = answer;
	return true;
}

void RecordingPresenter::setClipboardText(const std::string& text)
{
	clipboard.push_back(text);
}

ScopedPresenter::ScopedPresenter() : m_previous(os::dialogs::set_presenter(&m_presenter)) {}

ScopedPresenter::~ScopedPresenter()
{
	os::dialogs::set_presenter(m_previous);
}

RecordingPresenter& default_presenter()
{
	static RecordingPresenter presenter;
	return presenter;
}

} // namespace test
