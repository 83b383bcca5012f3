#include "report/ReportPage.h"

#include "report/ReportDocument.h"
#include "report/ReportFonts.h"

namespace korva::report {

ReportPage::ReportPage(const ReportDocument *document, int number)
    : m_document(document), m_number(number)
{}

QString ReportPage::text(const TextRun &run) const
{
    QString text = QString::fromUtf8(m_textData.constData() + run.textOffset, run.textLength);
    if (run.flags & TextRun::PageDependent) {
        text.replace(QLatin1String("%1"), QString::number(m_number));
        text.replace(QLatin1String("%2"), m_document->isComplete()
                                              ? QString::number(m_document->pageCount())
                                              : QStringLiteral("?"));
    }
    return text;
}

double ReportPage::textLeft(const TextRun &run, const QString &text) const
{
    if (!(run.flags & TextRun::PageDependent))
        return run.textX;
    const ReportTextStyle &style = m_document->style(run.style);
    const double width = style.textWidth(text) / ReportFonts::kUnitsPerMm;
    switch (style.alignment) {
    case TextAlignment::Left:
        break;
    case TextAlignment::Center:
        return run.x + (run.w - width) / 2.0;
    case TextAlignment::Right:
        return run.x + run.w - width;
    }
    return run.x;
}

void ReportPage::addText(const QRectF &box, double textX, const QString &text, quint16 style,
                         bool pageDependent)
{
    const QByteArray utf8 = text.toUtf8();
    TextRun run;
    run.x = float(box.x());
    run.y = float(box.y());
    run.w = float(box.width());
    run.h = float(box.height());
    run.textX = float(textX);
    run.textOffset = quint32(m_textData.size());
    run.textLength = quint16(std::min<qsizetype>(utf8.size(), 0xffff));
    run.style = style;
    run.flags = pageDependent ? TextRun::PageDependent : 0;
    m_textData.append(utf8.constData(), run.textLength);
    m_texts.push_back(run);
}

void ReportPage::squeeze()
{
    m_texts.shrink_to_fit();
    m_lines.shrink_to_fit();
    m_images.shrink_to_fit();
    m_textData.squeeze();
}

qsizetype ReportPage::memoryBytes() const
{
    return qsizetype(sizeof(ReportPage) + m_texts.capacity() * sizeof(TextRun) +
                     m_lines.capacity() * sizeof(LineRun) +
                     m_images.capacity() * sizeof(ImageRun)) +
           m_textData.capacity();
}

} // namespace korva::report
