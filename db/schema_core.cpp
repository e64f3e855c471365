// Users, companies, permissions, locks, parameters and the programs' own
// tables of the session, the launcher and the utilities.
#include "schema.h"

namespace kpx::db {

// Builds one definition per table and appends it to the caller's list: name, purpose, a flag,
// columns, then the key columns. The flag is true on tables described as the suite's and false on
// the programs' own. Each key column is also wrapped in Required, and no other column is. Nothing
// checks whether a table is already in the list, so a second call on the same schema would append
// them all again.
void AddCoreTables(Schema& s) {
    // The registration number is 15 characters here and in the permission, lock, connection and
    // parameter tables that refer to a user; a change of width has to reach them all.
    s.append({"GRLAMATR", "suite users: registration number, name, e-mail, active flag, enciphered password", true,
              {Required(Code("AMATR_MATRICULA", 15)), Text("AMATR_NOME", 40), Text("AMATR_EMAIL", 50),
               Code("AMATR_STS_ATIVA", 1), Code("AMATR_SENHA", 8), Day("AMATR_RENOVA"), Code("AMATR_PRIORIDADE", 2)},
              {"AMATR_MATRICULA"}});
    // The description column can pack several values by position. In 'PARAM-SIS' the currency
    // takes 5 characters, like AMOED_CODIGO, and the unit 8 (9 to 16); characters 6 to 8 belong to
    // neither.
    s.append({"GRLATABS", "suite parameter rows by table and key; 'PDRA'/'PARAM-SIS' holds the default currency (chars 1-5) and unit (chars 9-16)", true,
              {Required(Code("ATABS_TABELA", 4)), Required(Code("ATABS_CODIGO_ALFA", 15)), Text("ATABS_DESC_ABREV", 40)},
              {"ATABS_TABELA", "ATABS_CODIGO_ALFA"}});
    // TIPOEMPRESA and CODIGOEMPRESA have the widths of the SUPAEMPR key (1 and 5), so a company
    // can be looked up there as a partner.
    s.append({"VIEWEMPRESAS", "suite view: the group's companies (code, names, the company's own partner kind and code)", true,
              {Required(Code("EMPRESA", 2)), Text("NOME", 60), Text("NOMEABREV", 20), Code("TIPOEMPRESA", 1),
               Code("CODIGOEMPRESA", 5)},
              {"EMPRESA"}});
    // The key allows one row per company and user, so granting the same company to a user twice is
    // refused as a duplicate.
    s.append({"PERMISSAOV", "company permissions: which companies a user may use (written by the utilities)", false,
              {Required(Code("CODIGOEMP", 2)), Required(Code("MATRICULA", 15)), Date("DATAATUAL"), Code("MATRATUAL", 15)},
              {"CODIGOEMP", "MATRICULA"}});
    // Column order matters: the permission copies insert without a column list.
    s.append({"AUTORIZAMATRV", "function permissions per company, user and function (written by the utilities)", false,
              {Required(Code("CODIGOEMP", 2)), Required(Code("MATRICULA", 15)), Required(Code("FUNCAO", 8)),
               Code("DESCRICAO", 30), Date("DATAATUAL"), Code("MATRATUAL", 15)},
              {"CODIGOEMP", "MATRICULA", "FUNCAO"}});
    // FUNCAO has the same width as in AUTORIZAMATRV, but the caption may be 80 characters here and
    // only 30 there.
    s.append({"KPXVMENUSEL", "function catalogue: menu function code, caption, control name, module title", false,
              {Required(Code("FUNCAO", 8)), Code("DESCRICAO", 80), Code("NOME", 80), Code("MODULO", 80)},
              {"FUNCAO"}});
    // The key makes taking a lock atomic: a second station's insert fails.
    s.append({"GRLALOCK", "suite cooperative locks (file, key, holder, program); budget numbering", true,
              {Required(Code("ALOCK_ARQUIVO", 10)), Required(Code("ALOCK_CHAVE_ARQ", 80)), Code("ALOCK_MATRICULA", 15),
               Code("ALOCK_PROGRAMA", 40)},
              {"ALOCK_ARQUIVO", "ALOCK_CHAVE_ARQ"}});
    // The address is outside the key: a user who opens the same program at two stations has one
    // row, not two.
    s.append({"INFOCONEX", "active connections: user, program, station address, time of the last activation", false,
              {Required(Code("CodigoMatricula", 15)), Required(Code("Aplicacao", 15)), Code("Conexao", 15),
               DateTime("DataAtual")},
              {"CodigoMatricula", "Aplicacao"}});
    // Keyed by user alone, so the choice holds for that user in whichever program reads it.
    s.append({"PARAMVAMB", "screen parameters per user: cascade child windows ('S'/'N')", false,
              {Required(Code("USUARIO", 15)), Code("AMBTELAS", 1)}, {"USUARIO"}});
    // With the program in the key, a user may have 'S' in one program and 'N' in another.
    s.append({"PARAMVAMBMR", "screen parameters per user and program: rescale forms ('S'/'N')", false,
              {Required(Code("USUARIO", 15)), Required(Code("MODULO", 15)), Code("RESAJUSTADA", 1)},
              {"USUARIO", "MODULO"}});
    // OPCAO is part of the key, so a further purpose needs only a new value and leaves the
    // 'EXPGRID' folder untouched.
    s.append({"PARAMVIMPINT", "a user's folder per company, unit and purpose (export folder 'EXPGRID')", false,
              {Required(Code("CodigoEmp", 2)), Required(Code("CodigoUnidade", 8)), Required(Code("CodigoMatricula", 15)),
               Required(Code("OPCAO", 10)), Text("LOCALANEXO", 150)},
              {"CodigoEmp", "CodigoUnidade", "CodigoMatricula", "OPCAO"}});
    // There is no key, so the table itself does not hold the count to one row; whoever writes it
    // must update the existing row.
    s.append({"PARAMVIMP", "print parameters: one row, the folder of printed budgets", false,
              {Text("LOCALANEXO", 80)}, {}});
    s.append({"PARAMVIMPEMAIL", "e-mail parameters: one row, the e-mail folder and the attachment folder", false,
              {Text("LOCALEMAIL", 80), Text("LOCALANEXO", 80)}, {}});
    // CODIGO is what HistOrcamento.STATUS holds, both two characters wide. What a status allows is
    // data in its row.
    s.append({"StatusHOrc", "budget-history statuses and what each allows (add, cancel, reactivate, print, sign, printed)", false,
              {Required(Code("CODIGO", 2)), Text("DESCRICAO", 30), Code("ATIVO", 1), Code("INCLUIR", 1),
               Code("CANCELAR", 1), Code("REATIVAR", 1), Code("IMPRIMIR", 1), Code("FIRMAR", 1), Code("IMPRESSO", 1)},
              {"CODIGO"}});
    // HORA stops at the minute and closes the key: two events of one budget at 14:05 on the same
    // day both give '1405', and the second insert is refused.
    s.append({"HistOrcamento", "budget history: one row per event of a budget (date, time HHMM, status, who, text)", false,
              {Required(Code("CODIGOEMP", 2)), Required(Code("CODIGOUNIDADE", 8)), Required(Code("PEDIDO", 10)),
               Required(Date("REGISTRO")), Required(Code("HORA", 4)), Code("STATUS", 2), Code("RESPONSAVEL", 15),
               Text("CONTATO", 55), Text("ASSUNTO", 55), Amount("VALOR"), Memo("HISTORICO"), Text("DOCUMENTO", 80),
               Code("CONCLUIDO", 1), Date("DATAATU"), Code("CODIGOMATRICULA", 15)},
              {"CODIGOEMP", "CODIGOUNIDADE", "PEDIDO", "REGISTRO", "HORA"}});
    // Without a key, two identical messages can wait side by side. A row with no DATAEFE has not
    // been sent yet.
    s.append({"GRLAEVML", "e-mail queue: messages written by the programs, sent by an outside sender (DATAEFE set when sent)", false,
              {Text("DE", 50), Text("DENOME", 40), Text("PARA", 250), Text("PARANOME", 40), DateTime("DATAENVIO"),
               Text("COPIAESC", 250), Text("COPIA", 250), Text("ASSUNTO", 80), Memo("MENSAGEM"), Text("ANEXO1", 150),
               Text("ANEXO2", 150), Code("DOCUMENTO", 10), Code("NUMERO", 10), DateTime("DATAEFE")},
              {}});
    s.append({"GRLAMOED", "suite currencies: code and description", true,
              {Required(Code("AMOED_CODIGO", 5)), Text("AMOED_DESCRICAO", 40)}, {"AMOED_CODIGO"}});
    // One rate per currency and day. YYYYMMDD sorts in date order (20240131 before 20240201), so
    // the latest rate up to a day can be found by plain comparison.
    s.append({"GRLACOTA", "suite exchange rates: currency, day (YYYYMMDD), rate", true,
              {Required(Code("ACOTA_MOEDA_COTA", 5)), Required(Day("ACOTA_DATA_COTA")), Amount("ACOTA_VALOR_COTA", 19, 4)},
              {"ACOTA_MOEDA_COTA", "ACOTA_DATA_COTA"}});
}

} // namespace kpx::db
