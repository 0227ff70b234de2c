#include "panel/ucntrl.h"

// Placeholder bodies until the engine and platform headers are available.
namespace ucntrl {

TCTRL::TCTRL(char XLETRACONTROL, std::int32_t XRENGLON, const std::string& XTEXTO1,
             const std::string& XTEXTO2, std::int32_t XCAMPO)
    : LETRACONTROL(XLETRACONTROL), RENGLON(XRENGLON + 3), TEXTO1(XTEXTO1), TEXTO2(XTEXTO2), CAMPO(XCAMPO) {}
TCTRL::~TCTRL() = default;
void TCTRL::ACTUARONKEY(char) {}
void TCTRL::ACTUARONMOUSE(TMOUSEEVENT) {}
void TCTRL::WRITETXT(const std::string&) {}
void TCTRL::PINTAR() {}
void TCTRL::INCREMENTAR() {}
void TCTRL::DECREMENTAR() {}
bool TCTRL::TOCADOXY(std::int32_t, std::int32_t) { return false; }
std::string TCTRL::LINEA() const { return TEXTO1; }
void TCTRL::ESCRIBIRRENGLON(const std::string&) const {}

TCTRLTEXTO::TCTRLTEXTO(std::int32_t XRENGLON, const std::string& XTEXTO1) : TCTRL('l', XRENGLON, XTEXTO1, "", 0) {}
void TCTRLTEXTO::WRITETXT(const std::string&) {}

TCTRLNREALINC::TCTRLNREALINC(char XLETRACONTROL, std::int32_t XRENGLON, const std::string& XTEXTO1,
                             const std::string& XTEXTO2, std::int32_t XCAMPO, std::int32_t XDECIMALES,
                             double XMINVAL, double XMAXVAL, double XDEFVAL, double XINCVAL,
                             double& VARIABLECONTROLADA)
    : TCTRL(XLETRACONTROL, XRENGLON, XTEXTO1, XTEXTO2, XCAMPO), DECIMALES(XDECIMALES), MINVAL(XMINVAL),
      MAXVAL(XMAXVAL), DEFVAL(XDEFVAL), INCVAL(XINCVAL), PVAR(&VARIABLECONTROLADA) {}
void TCTRLNREALINC::PINTAR() {}
void TCTRLNREALINC::INCREMENTAR() {}
void TCTRLNREALINC::DECREMENTAR() {}
std::string TCTRLNREALINC::LINEA() const { return TEXTO1; }

TDSPLYNREAL::TDSPLYNREAL(std::int32_t XRENGLON, const std::string& XTEXTO1, const std::string& XTEXTO2,
                         std::int32_t XCAMPO, std::int32_t XDECIMALES, double& VARIABLECONTROLADA)
    : TCTRLNREALINC('l', XRENGLON, XTEXTO1, XTEXTO2, XCAMPO, XDECIMALES, 0, 0, VARIABLECONTROLADA, 0,
                    VARIABLECONTROLADA) {}
void TDSPLYNREAL::ACTUARONKEY(char) {}
void TDSPLYNREAL::WRITETXT(const std::string&) {}

TCTRLNENTERO::TCTRLNENTERO(char XLETRACONTROL, std::int32_t XRENGLON, const std::string& XTEXTO1,
                           const std::string& XTEXTO2, std::int32_t XCAMPO, std::int32_t XMINVAL,
                           std::int32_t XMAXVAL, std::int32_t XDEFVAL, std::int32_t XINCVAL,
                           std::int32_t& VARIABLECONTROLADA)
    : TCTRL(XLETRACONTROL, XRENGLON, XTEXTO1, XTEXTO2, XCAMPO), MINVAL(XMINVAL), MAXVAL(XMAXVAL),
      DEFVAL(XDEFVAL), INCVAL(XINCVAL), PVAR(&VARIABLECONTROLADA) {}
void TCTRLNENTERO::PINTAR() {}
void TCTRLNENTERO::INCREMENTAR() {}
void TCTRLNENTERO::DECREMENTAR() {}
std::string TCTRLNENTERO::LINEA() const { return TEXTO1; }

TCTRLPROCEDURE::TCTRLPROCEDURE(char XLETRA, std::int32_t XRENGLON, const std::string& XTEXTO1, EXTPROC XPROC)
    : TCTRL(XLETRA, XRENGLON, XTEXTO1, "", 0), PROC(XPROC) {}
void TCTRLPROCEDURE::PINTAR() {}
void TCTRLPROCEDURE::INCREMENTAR() {}
void TCTRLPROCEDURE::DECREMENTAR() {}
std::string TCTRLPROCEDURE::LINEA() const { return TEXTO1; }

TCTRLBOTON::TCTRLBOTON(std::int32_t NXX1, std::int32_t NYY1, std::int32_t NXX2, std::int32_t NYY2,
                       const std::string& XTEXTO1, EXTPROC NXPROC)
    : TCTRL('\0', -3, XTEXTO1, "", 0), XPROC(NXPROC), APRETADO(false), XX1(NXX1), YY1(NYY1), XX2(NXX2), YY2(NYY2) {}
void TCTRLBOTON::ACTUARONMOUSE(TMOUSEEVENT) {}
void TCTRLBOTON::WRITETXT(const std::string&) {}
bool TCTRLBOTON::TOCADOXY(std::int32_t, std::int32_t) { return false; }
void TCTRLBOTON::PAINT() {}

TCONTROLES::TCONTROLES() : PACTIVO(nullptr) {}
TCONTROLES::~TCONTROLES() = default;
void TCONTROLES::INIT() {}
void TCONTROLES::INSERT(PCTRL P) { LISTA.emplace_back(P); }
void TCONTROLES::ACTUARONKEY(char) {}
void TCONTROLES::ACTUARONMOUSE(std::int32_t, std::int32_t, TMOUSEEVENT) {}
PCTRL TCONTROLES::PTOCADOXY(std::int32_t, std::int32_t) { return nullptr; }
void TCONTROLES::PINTAR() {}

std::string FORMATOREAL(double, std::int32_t, std::int32_t) { return {}; }
std::string FORMATOENTERO(std::int32_t, std::int32_t) { return {}; }

void INITIALIZE() {}
void INIT() {}
void INSERT(PCTRL P) { CONTROLES.INSERT(P); }
void INSERTDISPLAY(PCTRL P) { DISPLAYS.INSERT(P); }
void UCNTRLINICIO() {}
void UCNTRLPESCA() {}
void PPAUSA() {}
void CREDITOS() {}
void WRITECARTEL() {}

}  // namespace ucntrl
