-- Texts shown to users for the engine's raw messages. The first pattern (by
-- ORDEM) that the raw text matches with LIKE wins.
INSERT INTO KORVA.ERRO_MENSAGEM (ORDEM, PADRAO, MENSAGEM) VALUES (10, '%ORA-00001%', 'Registro já cadastrado. Verifique os dados informados.');
INSERT INTO KORVA.ERRO_MENSAGEM (ORDEM, PADRAO, MENSAGEM) VALUES (11, '%UNIQUE constraint failed%', 'Registro já cadastrado. Verifique os dados informados.');
INSERT INTO KORVA.ERRO_MENSAGEM (ORDEM, PADRAO, MENSAGEM) VALUES (20, '%ORA-01400%', 'Campo obrigatório não informado.');
INSERT INTO KORVA.ERRO_MENSAGEM (ORDEM, PADRAO, MENSAGEM) VALUES (21, '%NOT NULL constraint failed%', 'Campo obrigatório não informado.');
INSERT INTO KORVA.ERRO_MENSAGEM (ORDEM, PADRAO, MENSAGEM) VALUES (30, '%ORA-02291%', 'Registro relacionado não encontrado.');
INSERT INTO KORVA.ERRO_MENSAGEM (ORDEM, PADRAO, MENSAGEM) VALUES (31, '%ORA-02292%', 'O registro não pode ser excluído: existem registros dependentes dele.');
INSERT INTO KORVA.ERRO_MENSAGEM (ORDEM, PADRAO, MENSAGEM) VALUES (32, '%FOREIGN KEY constraint failed%', 'Registro relacionado não encontrado ou com registros dependentes.');
INSERT INTO KORVA.ERRO_MENSAGEM (ORDEM, PADRAO, MENSAGEM) VALUES (40, '%ORA-00942%', 'Tabela ou visão inexistente. Contate o suporte.');
INSERT INTO KORVA.ERRO_MENSAGEM (ORDEM, PADRAO, MENSAGEM) VALUES (41, '%no such table%', 'Tabela ou visão inexistente. Contate o suporte.');
INSERT INTO KORVA.ERRO_MENSAGEM (ORDEM, PADRAO, MENSAGEM) VALUES (50, '%ORA-00904%', 'Coluna inexistente na consulta. Contate o suporte.');
INSERT INTO KORVA.ERRO_MENSAGEM (ORDEM, PADRAO, MENSAGEM) VALUES (51, '%no such column%', 'Coluna inexistente na consulta. Contate o suporte.');
INSERT INTO KORVA.ERRO_MENSAGEM (ORDEM, PADRAO, MENSAGEM) VALUES (60, '%ORA-01017%', 'Usuário ou senha inválidos.');
INSERT INTO KORVA.ERRO_MENSAGEM (ORDEM, PADRAO, MENSAGEM) VALUES (70, '%ORA-01031%', 'Usuário sem permissão para esta operação.');
INSERT INTO KORVA.ERRO_MENSAGEM (ORDEM, PADRAO, MENSAGEM) VALUES (80, '%ORA-01722%', 'Número inválido.');
INSERT INTO KORVA.ERRO_MENSAGEM (ORDEM, PADRAO, MENSAGEM) VALUES (90, '%ORA-01843%', 'Data inválida.');
INSERT INTO KORVA.ERRO_MENSAGEM (ORDEM, PADRAO, MENSAGEM) VALUES (91, '%ORA-01861%', 'Data inválida.');
INSERT INTO KORVA.ERRO_MENSAGEM (ORDEM, PADRAO, MENSAGEM) VALUES (100, '%ORA-00060%', 'O registro está sendo alterado por outro usuário. Tente novamente.');
INSERT INTO KORVA.ERRO_MENSAGEM (ORDEM, PADRAO, MENSAGEM) VALUES (101, '%database is locked%', 'O banco de dados está ocupado por outro usuário. Tente novamente.');
INSERT INTO KORVA.ERRO_MENSAGEM (ORDEM, PADRAO, MENSAGEM) VALUES (110, '%ORA-00933%', 'Comando SQL inválido. Contate o suporte.');
INSERT INTO KORVA.ERRO_MENSAGEM (ORDEM, PADRAO, MENSAGEM) VALUES (111, '%syntax error%', 'Comando SQL inválido. Contate o suporte.');
INSERT INTO KORVA.ERRO_MENSAGEM (ORDEM, PADRAO, MENSAGEM) VALUES (120, '%ORA-03113%', 'A conexão com o banco de dados foi perdida.');
